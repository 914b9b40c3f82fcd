#pragma once

#include <QWidget>
#include <optional>

#include "domain/health/system_scan_session.h"

class ActionButton;
class BridgeClients;
class QGridLayout;
class QVBoxLayout;

// The quick, read-only check of the machine: draws its SystemScanSession (what
// the everyday cleanup and the browser caches could free, the startup entries
// and the volumes). Changes nothing and links nowhere. The session goes with
// the page.
class SystemScanPage : public QWidget {
    Q_OBJECT

  public:
    // At most this window width the page is compact.
    static constexpr int kCompactWindowWidth = 1100;

    explicit SystemScanPage(const BridgeClients& clients, QWidget* parent = nullptr);

    // Runs the first check.
    void start();
    SystemScanSession& session() { return *session_; }
    const SystemScanState& state() const { return session_->state(); }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(SystemScanState state) { session_->showState(std::move(state)); }
    bool isCompact() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    QWidget* toolbar();
    QWidget* statusCard();
    QWidget* resultCards();

    SystemScanSession* session_;
    std::optional<bool> renderedCompact_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    ActionButton* rescanButton_ = nullptr;
};

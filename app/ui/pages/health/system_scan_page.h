#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "domain/health/reading_clients.h"
#include "domain/health/system_scan_session.h"

class ActionButton;
class AppText;
class MetricBox;
class ProgressRing;
class QScrollArea;
class QVBoxLayout;
class ScanResultCard;
class ScanResultGrid;
class ScanStage;
class SourceBadge;

// The quick, read-only check of the machine: draws its SystemScanSession (what
// the everyday cleanup and the browser caches could free, the startup entries
// and the volumes). Changes nothing and links nowhere. Its widgets are built
// once and updated in place; only a change between the compact and the full
// size builds the status card again. The session goes with the page.
class SystemScanPage : public QWidget {
    Q_OBJECT

  public:
    explicit SystemScanPage(ReadingClients clients, QWidget* parent = nullptr);

    // Runs the first check.
    void start();
    SystemScanSession& session() { return *session_; }
    const SystemScanState& state() const { return session_->state(); }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(SystemScanState state) { session_->showState(std::move(state)); }
    bool isCompact() const;
    QScrollArea* scrollArea() const { return scroll_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildToolbar();
    QWidget* buildResultCards();
    void fitToWindow();
    void buildStatusCard(bool compact);
    QWidget* buildStatusFigures(bool compact, QWidget* parent);
    void render();
    void renderStatus();
    void renderResults();

    SystemScanSession* session_;
    std::optional<bool> builtCompact_;
    QScrollArea* scroll_ = nullptr;
    SourceBadge* badge_ = nullptr;
    ActionButton* rescanButton_ = nullptr;
    QVBoxLayout* statusHolder_ = nullptr;
    QWidget* statusCard_ = nullptr;
    ProgressRing* ring_ = nullptr;
    AppText* statusTitle_ = nullptr;
    AppText* statusLine_ = nullptr;
    QList<MetricBox*> metrics_;
    QList<ScanStage*> stages_;
    ScanResultGrid* grid_ = nullptr;
    QList<ScanResultCard*> results_;
};

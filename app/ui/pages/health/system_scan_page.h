#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/cleanup/dry_run_result.h"
#include "domain/disks/disk_records.h"
#include "domain/startup/startup_records.h"

class ActionButton;
class BridgeClients;
class QGridLayout;
class QVBoxLayout;

// What the system scan page shows; lives while the page is shown.
struct SystemScanPageState {
    bool scanning = true;
    // Set when the last check failed.
    std::optional<QString> errorText;
    std::optional<DryRunResult> cleanupPreview;
    std::optional<DryRunResult> browserPreview;
    std::optional<StartupScanResult> startupResult;
    std::optional<DiskScanResult> diskResult;
};

// The quick, read-only check of the machine: what the everyday cleanup and the
// browser caches could free, the startup entries and the volumes, read at once
// through the core bridge. Changes nothing and links nowhere.
class SystemScanPage : public QWidget {
    Q_OBJECT

  public:
    // At most this window width the page is compact.
    static constexpr int kCompactWindowWidth = 1100;

    explicit SystemScanPage(const BridgeClients& service, QWidget* parent = nullptr);

    // Runs the first check.
    void start();
    const SystemScanPageState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(SystemScanPageState state);
    bool isCompact() const;

    // Reads the four results at once; the previous ones stay until replaced.
    QCoro::Task<> scan();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    QWidget* toolbar();
    QWidget* statusCard();
    QWidget* resultCards();

    const BridgeClients& service_;
    SystemScanPageState state_;
    std::optional<bool> renderedCompact_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    ActionButton* rescanButton_ = nullptr;
};

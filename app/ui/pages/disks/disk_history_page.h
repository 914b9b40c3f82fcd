#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/disks/disk_history_delta.h"
#include "domain/disks/disk_history_records.h"
#include "ui/components/prompt_presenter.h"

class ActionButton;
class BridgeClients;
class DiskHistoryService;
class QVBoxLayout;

struct DiskHistoryPageState {
    // Oldest first.
    QList<DiskHistorySnapshot> snapshots;
    std::optional<DiskHistoryDelta> dayDelta;
    std::optional<DiskHistoryDelta> weekDelta;
    std::optional<DiskHistoryDelta> monthDelta;
    bool loading = true;
    bool capturing = false;
    // The disk charted, by name and medium.
    std::optional<QString> selectedDiskKey;
    // The growth alert this page showed last.
    std::optional<QString> lastAlertKey;
};

// How the fill of the disks changed over a day, a week and a month, which paths
// grew most and how the disks' temperature and remaining life developed; takes
// a detailed snapshot, exports and clears the history.
class DiskHistoryPage : public QWidget {
    Q_OBJECT

  public:
    // From these widths the period cards share a row and the trend tiles stand side by side.
    static constexpr int kPeriodRowWidth = 900;
    static constexpr int kTrendRowWidth = 650;

    DiskHistoryPage(const DiskHistoryService& history, const BridgeClients& bridge,
                    const PromptPresenter& prompts = modalPrompts(), QWidget* parent = nullptr);

    void start();
    const DiskHistoryPageState& state() const { return state_; }
    // Shows STATE as it stands, without reading (screenshots).
    void showState(DiskHistoryPageState state);

    // The question "Очистить историю" asks first.
    static PromptRequest clearQuestion();

    QCoro::Task<> load();
    QCoro::Task<> captureDetailedSnapshot();
    QCoro::Task<> exportHistory();
    QCoro::Task<> clearHistory();
    void selectChartDisk(const QString& key);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    QWidget* toolbar();
    QWidget* summaryCard();
    QWidget* disksCard();
    QWidget* trendCard();
    QWidget* periodGrid();

    const DiskHistoryService& history_;
    const BridgeClients& bridge_;
    const PromptPresenter& prompts_;
    DiskHistoryPageState state_;
    std::optional<std::pair<bool, bool>> renderedShape_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

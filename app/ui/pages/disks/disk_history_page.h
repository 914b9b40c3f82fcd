#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/disks/disk_history_session.h"
#include "ui/components/prompt_presenter.h"

class ActionButton;
class AppText;
class DiskHistoryDisksCard;
class DiskHistoryGrowthCard;
class DiskHistoryPeriodCard;
class DiskHistoryService;
class DiskHistoryTrendCard;
class InspectionClient;
class QGridLayout;
class QScrollArea;
class QStackedWidget;

// How the fill of the disks changed over a day, a week and a month, which paths
// grew most and how the disks' temperature and remaining life developed; takes
// a detailed snapshot, exports and clears the history. Draws its
// DiskHistorySession in widgets made once.
class DiskHistoryPage : public QWidget {
    Q_OBJECT

  public:
    DiskHistoryPage(const DiskHistoryService& history, const InspectionClient& inspections,
                    const PromptPresenter& prompts = modalPrompts(), QWidget* parent = nullptr);

    void start();
    DiskHistorySession& session() { return *session_; }
    const DiskHistoryState& state() const { return session_->state(); }
    // Shows STATE as it stands, without reading (screenshots).
    void showState(DiskHistoryState state) { session_->showState(std::move(state)); }

    // The question "Очистить историю" asks first.
    static PromptRequest clearQuestion();

    QCoro::Task<> load() { return session_->load(); }
    QCoro::Task<> captureDetailedSnapshot() { return session_->captureDetailedSnapshot(); }
    QCoro::Task<> exportHistory() { return session_->exportHistory(); }
    // Asks first.
    QCoro::Task<> clearHistory();
    void selectChartDisk(const QString& key) { session_->selectChartDisk(key); }

    QScrollArea* listScroll() const { return listScroll_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildToolbar(QWidget* holder);
    QWidget* buildList();
    void render();
    void renderSummary();
    void arrange();
    void showOutcome(DiskHistorySession::Outcome outcome, const QString& path);
    void showAlert(const DiskHistoryAlert& alert);

    DiskHistorySession* session_;
    const PromptPresenter& prompts_;
    ActionButton* captureButton_ = nullptr;
    ActionButton* exportButton_ = nullptr;
    ActionButton* clearButton_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
    AppText* summary_ = nullptr;
    DiskHistoryDisksCard* disksCard_ = nullptr;
    DiskHistoryTrendCard* trendCard_ = nullptr;
    QGridLayout* periodGrid_ = nullptr;
    QList<QWidget*> periodHolders_;
    QList<DiskHistoryPeriodCard*> periodCards_;
    DiskHistoryGrowthCard* growthCard_ = nullptr;
    std::optional<std::pair<bool, bool>> arrangedShape_;
};

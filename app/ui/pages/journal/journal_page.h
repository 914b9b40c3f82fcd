#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

#include "domain/journal/activity_log_entry.h"
#include "platform/wall_clock.h"
#include "ui/pages/journal/journal_labels.h"

class ActionButton;
class ActivityLogService;
class JournalDetail;
class JournalRow;
class MetricBox;
class NoticeBox;
class QBoxLayout;
class QComboBox;
class QGridLayout;
class QToolButton;
class QVBoxLayout;
class ZCard;

struct JournalPageState {
    // Newest first, at most 100: the last read of the journal.
    QList<ActivityLogEntry> entries;
    bool loading = true;
    // An index into the visible list; the detail card clamps it.
    int selected = 0;
    JournalFilter filter = JournalFilter::All;
    // The journal is a symbolic link: no entry is written.
    bool linked = false;

    QList<ActivityLogEntry> visibleEntries() const;
};

// The newest entries of the activity journal as a table with a detail card,
// with a filter, and the journal's clearing and export.
class JournalPage : public QWidget {
    Q_OBJECT

  public:
    // From this width up the metrics stand three in a row and the detail card
    // beside the table.
    static constexpr int kWideWidth = 850;

    explicit JournalPage(const ActivityLogService& journal, WallClock clock = systemWallClock(),
                         QWidget* parent = nullptr);

    const JournalPageState& state() const { return state_; }

    QCoro::Task<> refresh();
    // Asks first; clears and reads the journal again.
    QCoro::Task<> clearJournal();
    QCoro::Task<> exportReport();
    void setFilter(JournalFilter filter);
    void selectRow(int index);

    QComboBox* filterBox() const { return filterBox_; }
    ActionButton* exportButton() const { return exportButton_; }
    QToolButton* clearButton() const { return clearButton_; }
    ActionButton* refreshButton() const { return refreshButton_; }
    QList<JournalRow*> rows() const { return rows_; }
    JournalDetail* detail() const { return detail_; }
    MetricBox* totalMetric() const { return total_; }
    MetricBox* todayMetric() const { return today_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildToolbar();
    void render();
    void renderTable();
    void renderDetail();
    void arrange();
    int todayCount() const;

    const ActivityLogService& journal_;
    WallClock clock_;
    JournalPageState state_;
    QComboBox* filterBox_ = nullptr;
    ActionButton* exportButton_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
    NoticeBox* linkedNotice_ = nullptr;
    MetricBox* total_ = nullptr;
    MetricBox* today_ = nullptr;
    QList<MetricBox*> metrics_;
    QGridLayout* metricGrid_ = nullptr;
    QBoxLayout* cardsLayout_ = nullptr;
    ZCard* tableCard_ = nullptr;
    ZCard* detailCard_ = nullptr;
    QVBoxLayout* tableContent_ = nullptr;
    QVBoxLayout* detailContent_ = nullptr;
    QList<JournalRow*> rows_;
    JournalDetail* detail_ = nullptr;
    std::optional<bool> wide_;
};

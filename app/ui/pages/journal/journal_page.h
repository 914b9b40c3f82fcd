#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

#include "domain/journal/journal_session.h"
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
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ZCard;

// The newest entries of the activity journal as a table with a detail card,
// with a filter, and the journal's clearing and export: draws its
// JournalSession. Its widgets are built once and updated in place (the rows
// are kept and given the next entries), so a refresh keeps the scroll
// position, the selection and the focus. The session goes with the page.
class JournalPage : public QWidget {
    Q_OBJECT

  public:
    explicit JournalPage(const ActivityLogService& journal, WallClock clock = systemWallClock(),
                         QWidget* parent = nullptr);

    JournalSession& session() { return *session_; }
    const JournalPageState& state() const { return session_->state(); }

    QCoro::Task<> refresh() { return session_->refresh(); }
    // Asks first; clears and reads the journal again.
    QCoro::Task<> clearJournal();
    QCoro::Task<> exportReport() { return session_->exportReport(); }
    void setFilter(JournalFilter filter) { session_->setFilter(filter); }
    void selectRow(int index) { session_->selectRow(index); }

    QComboBox* filterBox() const { return filterBox_; }
    ActionButton* exportButton() const { return exportButton_; }
    QToolButton* clearButton() const { return clearButton_; }
    ActionButton* refreshButton() const { return refreshButton_; }
    // The rows that show visible entries, top to bottom.
    QList<JournalRow*> rows() const { return rows_.mid(0, shownRows_); }
    QScrollArea* rowScroll() const { return rowScroll_; }
    JournalDetail* detail() const { return detail_; }
    MetricBox* totalMetric() const { return total_; }
    MetricBox* todayMetric() const { return today_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildToolbar();
    void buildMetrics(QWidget* body, QVBoxLayout* bodyLayout);
    void buildCards(QVBoxLayout* bodyLayout);
    QWidget* buildRowList();
    void render();
    void renderRows(const QList<ActivityLogEntry>& visible);
    void arrange();

    JournalSession* session_;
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
    QStackedWidget* tableBody_ = nullptr;
    QScrollArea* rowScroll_ = nullptr;
    QVBoxLayout* rowLayout_ = nullptr;
    // Every row made so far; the first shownRows_ show the visible entries.
    QList<JournalRow*> rows_;
    int shownRows_ = 0;
    JournalDetail* detail_ = nullptr;
    std::optional<bool> wide_;
};

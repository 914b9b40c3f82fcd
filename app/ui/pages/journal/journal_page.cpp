/*
 * Shows the activity journal as metrics, a filterable table and a detail card, all drawn from the
 * state of one JournalSession. User actions go to the session, whose changed signal leads back to
 * render; its noticed signal becomes a message bar. Render derives every changing widget from the
 * state, so no handler has to update the widgets itself. Placement is separate: arrange depends on
 * the page's width alone and acts when that crosses kWideWidth. The widgets must all be built
 * before the first arrange and render.
 */
#include "ui/pages/journal/journal_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/journal/activity_log_service.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/choice_dialog.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icons.h"
#include "ui/components/message_bar.h"
#include "ui/components/metric_box.h"
#include "ui/components/notice_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/status_pill.h"
#include "ui/components/table_header.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/journal/journal_views.h"

namespace {

// From this width up the metrics stand three in a row and the detail card
// beside the table.
constexpr int kWideWidth = 850;
constexpr int kFilterWidth = 220;
constexpr int kDetailWidth = 300;
// Stacked in the narrow layout, the cards get fixed heights and the page body scrolls.
constexpr int kNarrowTableHeight = 500;
constexpr int kNarrowDetailHeight = 300;
constexpr int kGap = 14;

// The values are page indexes in tableBody_ and must follow the order in which buildCards adds the
// pages.
enum TableBodyPage { TableLoadingPage, TableEmptyPage, TableRowsPage };

// Not a coroutine itself: g++ 12 cannot build a list of string literals inside one.
QCoro::Task<std::optional<QString>> askToClear(QWidget* parent) {
    // The answer comes back as the text of the choice, so clearJournal compares it with the same
    // literal as in this list. Changing one means changing the other.
    return askChoice(
        parent, QStringLiteral("Очистить журнал?"),
        QStringLiteral(
            "История операций будет удалена только с этого устройства. Это действие нельзя отменить."),
        {QStringLiteral("Отмена"), QStringLiteral("Очистить")});
}

}  // namespace

JournalPage::JournalPage(const ActivityLogService& journal, WallClock clock, QWidget* parent)
    : QWidget(parent), session_(new JournalSession(journal, std::move(clock), this)) {
    auto* layout = columnLayout(this, kGap);
    layout->addWidget(buildToolbar());

    auto* body = new QWidget();
    auto* bodyLayout = columnLayout(body, kGap, {0, 0, 0, kGap});
    linkedNotice_ =
        new NoticeBox(QStringLiteral("link_off"), accent::amber,
                      new AppText(JournalNotices::linkedJournalText(), TextStyle{.fontSize = 13}), body);
    linkedNotice_->setObjectName(QStringLiteral("linkedJournalNotice"));
    bodyLayout->addWidget(linkedNotice_);
    buildMetrics(body, bodyLayout);
    buildCards(bodyLayout);
    layout->addWidget(transparentScroll(body, this), 1);

    // Connected before the refresh at the end, so no change it reports is missed.
    connect(session_, &JournalSession::changed, this, &JournalPage::render);
    connect(session_, &JournalSession::noticed, this,
            [this](const QString& text, bool failure, const QString& path) {
                // The message is translated, but the path is added after that on a line of its
                // own, as it must appear exactly as it is.
                QString shown = AppLocaleScope::translate(this, text);
                if (!path.isEmpty()) shown += QLatin1Char('\n') + path;
                MessageBar::show(this, shown,
                                 failure ? MessageBar::Kind::Failure : MessageBar::Kind::Success);
            });
    // Gives the metrics their cells for the first time; buildMetrics only creates them and an
    // empty grid.
    arrange();
    render();
    session_->refresh();
}

void JournalPage::buildMetrics(QWidget* body, QVBoxLayout* bodyLayout) {
    total_ = new MetricBox(QStringLiteral("receipt_long"), accent::statusBlue,
                           QStringLiteral("Всего записей"), QStringLiteral("0"), QString(), false, body);
    today_ = new MetricBox(QStringLiteral("today"), accent::statusGreen, QStringLiteral("Сегодня"),
                           QStringLiteral("0"), QString(), false, body);
    // The order here is the order in the grid. The third box has a fixed value and needs no member
    // of its own, as render never changes it.
    metrics_ = {total_, today_,
                new MetricBox(QStringLiteral("lock"), accent::statusViolet, QStringLiteral("Формат журнала"),
                              QStringLiteral("Локальный"), QString(), false, body)};
    metricGrid_ = new QGridLayout();
    metricGrid_->setSpacing(kGap);
    bodyLayout->addLayout(metricGrid_);
}

void JournalPage::buildCards(QVBoxLayout* bodyLayout) {
    tableBody_ = new QStackedWidget();
    tableBody_->setObjectName(QStringLiteral("journalTableBody"));
    // Spinner, empty state, rows: the order TableBodyPage names.
    tableBody_->addWidget(centredSpinner(28));
    tableBody_->addWidget(new EmptyState(QStringLiteral("receipt_long"), QStringLiteral("Журнал пока пуст"),
                                         QStringLiteral("Запустите проверку или подготовьте план "
                                                        "предварительного просмотра.")));
    tableBody_->addWidget(buildRowList());
    tableCard_ = new ZCard(tableBody_);
    tableCard_->setTitle(QStringLiteral("История операций"));
    tableCard_->setIcon(QStringLiteral("history"));
    tableCard_->setTrailing(new AppText(QStringLiteral("Последние 100 событий"), muted(12)));
    detail_ = new JournalDetail();
    detailCard_ = new ZCard(detail_);
    detailCard_->setTitle(QStringLiteral("Подробности"));
    detailCard_->setIcon(QStringLiteral("info"));
    cardsLayout_ = new QBoxLayout(QBoxLayout::LeftToRight);
    cardsLayout_->setSpacing(kGap);
    // The table takes the spare room, while the detail card's size is set by arrange.
    cardsLayout_->addWidget(tableCard_, 1);
    cardsLayout_->addWidget(detailCard_);
    bodyLayout->addLayout(cardsLayout_, 1);
}

QWidget* JournalPage::buildRowList() {
    auto* holder = new QWidget();
    auto* column = columnLayout(holder, 6);
    // Outside the scroll area, so the column titles stay in place while the rows move.
    column->addWidget(new TableHeader(journalColumns(), nullptr, holder));
    auto* list = new QWidget();
    rowLayout_ = columnLayout(list, 0);
    // Keeps a few rows at the top. It stays the last item, as renderRows inserts new rows before
    // it.
    rowLayout_->addStretch(1);
    rowScroll_ = transparentScroll(list, holder);
    rowScroll_->setObjectName(QStringLiteral("journalRows"));
    column->addWidget(rowScroll_, 1);
    return holder;
}

QWidget* JournalPage::buildToolbar() {
    filterBox_ = new QComboBox();
    filterBox_->setFixedWidth(kFilterWidth);
    for (const JournalFilter filter : {JournalFilter::All, JournalFilter::Checks, JournalFilter::Tools}) {
        // The filter itself is stored as item data, so a choice can be read back whatever language
        // the texts are in.
        filterBox_->addItem(journalFilterText(filter), static_cast<int>(filter));
    }
    bindTranslation(filterBox_, [box = filterBox_] {
        // Starts from the stored filter and not from the text on show, which may already be a
        // translation and so no longer a source text.
        for (int index = 0; index < box->count(); ++index) {
            const auto filter = static_cast<JournalFilter>(box->itemData(index).toInt());
            box->setItemText(index, AppLocaleScope::translate(box, journalFilterText(filter)));
        }
    });
    // activated is emitted for the user's choice and not for setCurrentIndex, so render can move
    // the box to the state's filter without setting off another change.
    connect(filterBox_, &QComboBox::activated, this, [this](int index) {
        setFilter(index < 0 ? JournalFilter::All
                            : static_cast<JournalFilter>(filterBox_->itemData(index).toInt()));
    });

    exportButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("download"), QStringLiteral("Экспорт"));
    connect(exportButton_, &QAbstractButton::clicked, this, [this] { exportReport(); });
    clearButton_ = new QToolButton();
    clearButton_->setAutoRaise(true);
    clearButton_->setIconSize(QSize(20, 20));
    clearButton_->setFixedSize(38, 38);
    bindTranslation(clearButton_, [button = clearButton_] {
        button->setToolTip(AppLocaleScope::translate(button, QStringLiteral("Очистить журнал")));
        button->setIcon(
            MaterialIcons::icon(QStringLiteral("delete_outline"), AppTheme::of(button).error, 20));
    });
    // The task returned by clearJournal is dropped here; a QCoro task starts at once and goes on
    // without being awaited.
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { clearJournal(); });
    refreshButton_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { refresh(); });

    auto* badge =
        new StatusPill(QStringLiteral("ЛОКАЛЬНЫЙ ЖУРНАЛ"), accent::statusBlue, QStringLiteral("lock"));
    return new PageToolbar(badge, {filterBox_, exportButton_, clearButton_, refreshButton_}, this);
}

// Asks first and clears on the one confirming answer. A dialog closed without a choice gives an
// empty optional, which differs from the text too, so it counts as a refusal.
QCoro::Task<> JournalPage::clearJournal() {
    // The page may be destroyed while the question is open. The pointer then turns null, and it
    // must be checked before session_ is touched.
    const QPointer<JournalPage> alive(this);
    const std::optional<QString> choice = co_await askToClear(this);
    if (!alive || choice != QStringLiteral("Очистить")) co_return;
    co_await session_->clear();
}

void JournalPage::render() {
    const JournalPageState& state = session_->state();
    // Looks at all the entries, not the filtered ones, so export and clear stay enabled when the
    // filter leaves the table empty. Both are disabled during loading.
    const bool hasEntries = !state.loading && !state.entries.isEmpty();
    exportButton_->setEnabled(hasEntries);
    clearButton_->setEnabled(hasEntries);
    refreshButton_->setEnabled(!state.loading);
    linkedNotice_->setVisible(state.linked);
    // Counts the entries before filtering, so the number does not follow the filter.
    total_->setValue(QString::number(state.entries.size()));
    today_->setValue(QString::number(session_->todayCount()));
    const int filterIndex = filterBox_->findData(static_cast<int>(state.filter));
    if (filterBox_->currentIndex() != filterIndex) filterBox_->setCurrentIndex(filterIndex);

    const QList<ActivityLogEntry> visible = state.visibleEntries();
    // A refresh keeps the rows on show until the new ones arrive, so the list
    // keeps its place and its focus.
    if (state.loading && state.entries.isEmpty()) {
        tableBody_->setCurrentIndex(TableLoadingPage);
    } else if (visible.isEmpty()) {
        tableBody_->setCurrentIndex(TableEmptyPage);
    } else {
        // The rows are filled before their page is brought up, so it doesn't appear with old
        // contents.
        renderRows(visible);
        tableBody_->setCurrentIndex(TableRowsPage);
    }
    detail_->setEntry(session_->selectedEntry());
}

// Reuses row widgets instead of making new ones for each change. The pool grows and never shrinks:
// after 5 entries, a list of 3 hides two rows, and a later list of 6 shows them again and creates
// one more.
void JournalPage::renderRows(const QList<ActivityLogEntry>& visible) {
    while (rows_.size() < visible.size()) {
        const int index = static_cast<int>(rows_.size());
        auto* row = new JournalRow(rowLayout_->parentWidget());
        // The index can be captured for good, because a row never changes its place; what it
        // stands for is the entry now shown there.
        connect(row, &JournalRow::tapped, this, [this, index] { session_->selectRow(index); });
        // The index equals the number of rows so far, which puts the new one after them and before
        // the stretch.
        rowLayout_->insertWidget(index, row);
        rows_.append(row);
    }
    shownRows_ = static_cast<int>(visible.size());
    // A position in the visible list, the same numbering the taps send.
    const int selected = session_->state().selected;
    for (int index = 0; index < rows_.size(); ++index) {
        JournalRow* row = rows_.at(index);
        const bool shown = index < shownRows_;
        // A surplus row is just hidden and keeps its old entry until it is needed again.
        if (shown) {
            row->setEntry(visible.at(index));
            row->setSelected(index == selected);
        }
        row->setVisible(shown);
    }
}

void JournalPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// Called on every resize, but does its work only when the layout has to switch: 849 is narrow and
// 850 wide.
void JournalPage::arrange() {
    const bool wide = width() >= kWideWidth;
    if (wide_ == wide) return;
    wide_ = wide;
    const int columns = wide ? 3 : 2;
    // All the boxes leave the grid before they are placed again, so none is added while still in
    // it.
    for (MetricBox* metric : metrics_) metricGrid_->removeWidget(metric);
    for (int index = 0; index < metrics_.size(); ++index) {
        // Fills the grid row by row. With two columns the boxes go to (0,0), (0,1) and (1,0); with
        // three they share row 0.
        metricGrid_->addWidget(metrics_.at(index), index / columns, index % columns);
    }
    // Runs over three columns in both layouts, because the grid keeps a column's stretch even when
    // it is empty; a leftover 1 would reserve width for a column without boxes.
    for (int column = 0; column < 3; ++column)
        metricGrid_->setColumnStretch(column, column < columns ? 1 : 0);
    cardsLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        // A fixed height sets both the minimum and the maximum, so both have to be released, or
        // the cards would keep their narrow heights beside each other.
        tableCard_->setMinimumHeight(0);
        tableCard_->setMaximumHeight(QWIDGETSIZE_MAX);
        detailCard_->setMinimumHeight(0);
        detailCard_->setMaximumHeight(QWIDGETSIZE_MAX);
        detailCard_->setFixedWidth(kDetailWidth);
    } else {
        tableCard_->setFixedHeight(kNarrowTableHeight);
        // Lifts the fixed width of the wide layout, so the card can span the page under the table.
        detailCard_->setMinimumWidth(0);
        detailCard_->setMaximumWidth(QWIDGETSIZE_MAX);
        detailCard_->setFixedHeight(kNarrowDetailHeight);
    }
}

#include "ui/pages/journal/journal_page.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/journal/activity_log_service.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/choice_dialog.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icons.h"
#include "ui/components/message_bar.h"
#include "ui/components/metric_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/status_pill.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/components/notice_box.h"
#include "ui/pages/journal/journal_views.h"

namespace {

const QColor kBlue(0x25, 0x8F, 0xFF);
const QColor kGreen(0x25, 0xC7, 0x7A);
const QColor kViolet(0x8B, 0x6C, 0xF6);
const QColor kAmber(0xFF, 0xB2, 0x3D);
constexpr int kFilterWidth = 220;
constexpr int kDetailWidth = 300;
constexpr int kNarrowTableHeight = 500;
constexpr int kNarrowDetailHeight = 300;
constexpr int kGap = 14;

// Removes and deletes everything a layout holds.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

// Not a coroutine itself: g++ 12 cannot build a list of string literals inside one.
QCoro::Task<std::optional<QString>> askToClear(QWidget* parent) {
    return askChoice(
        parent, QStringLiteral("Очистить журнал?"),
        QStringLiteral(
            "История операций будет удалена только с этого устройства. Это действие нельзя отменить."),
        {QStringLiteral("Отмена"), QStringLiteral("Очистить")});
}

}  // namespace

QList<ActivityLogEntry> JournalPageState::visibleEntries() const {
    QList<ActivityLogEntry> visible;
    for (const ActivityLogEntry& entry : entries) {
        if (journalFilterMatches(filter, entry)) visible.append(entry);
    }
    return visible;
}

JournalPage::JournalPage(const ActivityLogService& journal, WallClock clock, QWidget* parent)
    : QWidget(parent), journal_(journal), clock_(std::move(clock)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    layout->addWidget(buildToolbar());

    auto* body = new QWidget();
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, kGap);
    bodyLayout->setSpacing(kGap);
    TextStyle noticeStyle;
    noticeStyle.fontSize = 13;
    linkedNotice_ = new NoticeBox(QStringLiteral("link_off"), kAmber,
                                  new AppText(JournalNotices::linkedJournalText(), noticeStyle), body);
    linkedNotice_->setObjectName(QStringLiteral("linkedJournalNotice"));
    bodyLayout->addWidget(linkedNotice_);
    total_ = new MetricBox(QStringLiteral("receipt_long"), kBlue, QStringLiteral("Всего записей"),
                           QStringLiteral("0"), QString(), false, body);
    today_ = new MetricBox(QStringLiteral("today"), kGreen, QStringLiteral("Сегодня"), QStringLiteral("0"),
                           QString(), false, body);
    metrics_ = {total_, today_,
                new MetricBox(QStringLiteral("lock"), kViolet, QStringLiteral("Формат журнала"),
                              QStringLiteral("Локальный"), QString(), false, body)};
    metricGrid_ = new QGridLayout();
    metricGrid_->setSpacing(kGap);
    bodyLayout->addLayout(metricGrid_);

    auto* tableHolder = new QWidget();
    tableContent_ = new QVBoxLayout(tableHolder);
    tableContent_->setContentsMargins(0, 0, 0, 0);
    tableContent_->setSpacing(6);
    tableCard_ = new ZCard(tableHolder);
    tableCard_->setTitle(QStringLiteral("История операций"));
    tableCard_->setIcon(QStringLiteral("history"));
    tableCard_->setTrailing(new AppText(QStringLiteral("Последние 100 событий"), muted(12)));
    auto* detailHolder = new QWidget();
    detailContent_ = new QVBoxLayout(detailHolder);
    detailContent_->setContentsMargins(0, 0, 0, 0);
    detailCard_ = new ZCard(detailHolder);
    detailCard_->setTitle(QStringLiteral("Подробности"));
    detailCard_->setIcon(QStringLiteral("info"));
    cardsLayout_ = new QBoxLayout(QBoxLayout::LeftToRight);
    cardsLayout_->setSpacing(kGap);
    cardsLayout_->addWidget(tableCard_, 1);
    cardsLayout_->addWidget(detailCard_);
    bodyLayout->addLayout(cardsLayout_, 1);
    layout->addWidget(transparentScroll(body, this), 1);

    arrange();
    render();
    refresh();
}

QWidget* JournalPage::buildToolbar() {
    filterBox_ = new QComboBox();
    filterBox_->setFixedWidth(kFilterWidth);
    for (const JournalFilter filter : {JournalFilter::All, JournalFilter::Checks, JournalFilter::Tools}) {
        filterBox_->addItem(journalFilterText(filter), static_cast<int>(filter));
    }
    bindTranslation(filterBox_, [box = filterBox_] {
        for (int index = 0; index < box->count(); ++index) {
            const auto filter = static_cast<JournalFilter>(box->itemData(index).toInt());
            box->setItemText(index, AppLocaleScope::translate(box, journalFilterText(filter)));
        }
    });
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
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { clearJournal(); });
    refreshButton_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { refresh(); });

    auto* badge = new StatusPill(QStringLiteral("ЛОКАЛЬНЫЙ ЖУРНАЛ"), kBlue, QStringLiteral("lock"));
    return new PageToolbar(badge, {filterBox_, exportButton_, clearButton_, refreshButton_}, this);
}

QCoro::Task<> JournalPage::refresh() {
    const QPointer<JournalPage> alive(this);
    state_.loading = true;
    render();
    const QList<ActivityLogEntry> entries = co_await journal_.readRecent();
    if (!alive) co_return;
    state_.entries = entries;
    state_.linked = ActivityLogService::isLinked();
    state_.loading = false;
    state_.selected = 0;
    render();
}

QCoro::Task<> JournalPage::clearJournal() {
    const QPointer<JournalPage> alive(this);
    const std::optional<QString> choice = co_await askToClear(this);
    if (!alive || choice != QStringLiteral("Очистить")) co_return;
    const bool cleared = co_await journal_.clear();
    if (!alive) co_return;
    if (!cleared) {
        MessageBar::show(
            this, AppLocaleScope::translate(this, QStringLiteral("Не удалось очистить локальный журнал.")),
            MessageBar::Kind::Failure);
        co_return;
    }
    co_await refresh();
}

QCoro::Task<> JournalPage::exportReport() {
    const QPointer<JournalPage> alive(this);
    const std::optional<QString> path = co_await journal_.exportJson();
    if (!alive) co_return;
    if (path) {
        MessageBar::show(
            this,
            AppLocaleScope::translate(this, QStringLiteral("Отчёт сохранён в папке «Загрузки».")) +
                QLatin1Char('\n') + *path,
            MessageBar::Kind::Success);
    } else {
        MessageBar::show(this, AppLocaleScope::translate(this, QStringLiteral("Не удалось сохранить отчёт.")),
                         MessageBar::Kind::Failure);
    }
}

void JournalPage::setFilter(JournalFilter filter) {
    state_.filter = filter;
    filterBox_->setCurrentIndex(filterBox_->findData(static_cast<int>(filter)));
    renderTable();
    renderDetail();
}

void JournalPage::selectRow(int index) {
    state_.selected = index;
    for (int row = 0; row < rows_.size(); ++row) rows_.at(row)->setSelected(row == index);
    renderDetail();
}

void JournalPage::render() {
    const bool hasEntries = !state_.loading && !state_.entries.isEmpty();
    exportButton_->setEnabled(hasEntries);
    clearButton_->setEnabled(hasEntries);
    refreshButton_->setEnabled(!state_.loading);
    linkedNotice_->setVisible(state_.linked);
    total_->setValue(QString::number(state_.entries.size()));
    today_->setValue(QString::number(todayCount()));
    renderTable();
    renderDetail();
}

void JournalPage::renderTable() {
    clearLayout(tableContent_);
    rows_.clear();
    QWidget* holder = tableContent_->parentWidget();
    if (state_.loading) {
        tableContent_->addStretch(1);
        tableContent_->addWidget(new BusySpinner(28, holder), 0, Qt::AlignCenter);
        tableContent_->addStretch(1);
        return;
    }
    const QList<ActivityLogEntry> visible = state_.visibleEntries();
    if (visible.isEmpty()) {
        tableContent_->addWidget(
            new EmptyState(QStringLiteral("receipt_long"), QStringLiteral("Журнал пока пуст"),
                           QStringLiteral("Запустите проверку или подготовьте план "
                                          "предварительного просмотра."),
                           holder),
            1);
        return;
    }
    tableContent_->addWidget(new TableHeader(journalColumns(), nullptr, holder));
    auto* list = new QWidget();
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    for (int index = 0; index < visible.size(); ++index) {
        auto* row = new JournalRow(visible.at(index), list);
        row->setSelected(index == state_.selected);
        connect(row, &JournalRow::tapped, this, [this, index] { selectRow(index); });
        listLayout->addWidget(row);
        rows_.append(row);
    }
    listLayout->addStretch(1);
    tableContent_->addWidget(transparentScroll(list, holder), 1);
}

void JournalPage::renderDetail() {
    clearLayout(detailContent_);
    const QList<ActivityLogEntry> visible = state_.visibleEntries();
    std::optional<ActivityLogEntry> shown;
    if (!state_.loading && !visible.isEmpty()) {
        shown = visible.at(std::clamp(state_.selected, 0, static_cast<int>(visible.size()) - 1));
    }
    detail_ = new JournalDetail(shown, detailContent_->parentWidget());
    detailContent_->addWidget(detail_);
}

int JournalPage::todayCount() const {
    const QDate today =
        QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count())
            .toLocalTime()
            .date();
    return static_cast<int>(std::count_if(
        state_.entries.cbegin(), state_.entries.cend(),
        [&today](const ActivityLogEntry& entry) { return journalLocalDate(entry.timestamp) == today; }));
}

void JournalPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void JournalPage::arrange() {
    const bool wide = width() >= kWideWidth;
    if (wide_ == wide) return;
    wide_ = wide;
    const int columns = wide ? 3 : 2;
    for (MetricBox* metric : metrics_) metricGrid_->removeWidget(metric);
    for (int index = 0; index < metrics_.size(); ++index) {
        metricGrid_->addWidget(metrics_.at(index), index / columns, index % columns);
    }
    for (int column = 0; column < 3; ++column)
        metricGrid_->setColumnStretch(column, column < columns ? 1 : 0);
    cardsLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        tableCard_->setMinimumHeight(0);
        tableCard_->setMaximumHeight(QWIDGETSIZE_MAX);
        detailCard_->setMinimumHeight(0);
        detailCard_->setMaximumHeight(QWIDGETSIZE_MAX);
        detailCard_->setFixedWidth(kDetailWidth);
    } else {
        tableCard_->setFixedHeight(kNarrowTableHeight);
        detailCard_->setMinimumWidth(0);
        detailCard_->setMaximumWidth(QWIDGETSIZE_MAX);
        detailCard_->setFixedHeight(kNarrowDetailHeight);
    }
}

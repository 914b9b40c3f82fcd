/*
 * Builds the widgets of the large files page once and afterwards redraws them from the session's
 * state. Clicks on filters, rows and buttons go to the LargeFilesSession, directly or through a
 * dialog; its changed signal then runs render, which copies the state back into the widgets. The
 * widgets therefore hold no truth of their own, apart from the column arrangement remembered for
 * the metrics. Several parts are tied by position: the filter menus, the metrics and the pages of
 * the list body are all addressed by index, so their building order must match the code that reads
 * them.
 */
#include "ui/pages/storage/large_files_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/cleanup/cleanup_plan_items.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/card_body.h"
#include "ui/components/composed_text_label.h"
#include "ui/components/empty_state.h"
#include "ui/components/flow_row.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/metric_box.h"
#include "ui/components/notice_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/shift_selection.h"
#include "ui/components/source_badge.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/z_card.h"
#include "ui/pages/storage/connected_storage_dialog.h"
#include "ui/pages/storage/large_file_detail_pane.h"
#include "ui/pages/storage/large_file_list.h"
#include "ui/pages/storage/large_file_progress_view.h"
#include "ui/pages/storage/large_file_removal_dialog.h"
#include "ui/pages/storage/large_file_scan_view.h"
#include "ui/pages/storage/large_file_texts.h"
#include "ui/pages/storage/storage_page_parts.h"

namespace {

// Shared by CardBody and arrangeMetrics, so the cards and the metrics are given the same
// threshold.
constexpr int kWideLayoutWidth = 850;
constexpr int kDetailWidth = 260;
constexpr int kNarrowListHeight = 500;
constexpr int kNarrowDetailHeight = 330;
constexpr int kSpacing = 14;

// The values are indices into listBody_, so they must follow the order in which buildListCard adds
// its pages.
enum ListBodyPage { ScanPage, MessagePage, RowsPage, NothingFoundPage };

// One filter menu: a value and the Russian text of each choice.
struct FilterChoice {
    // The unit depends on the menu: mebibytes for the size, days for the two ages, a LargeFileSort
    // cast to an integer for the sorting.
    qint64 value;
    QString text;
};

// The values go into minimumSizeMib unchanged, so gigabytes are written out in mebibytes: 5 ГБ is
// 5 × 1024 = 5120.
const QList<FilterChoice> kSizeChoices{{100, QStringLiteral("100 МБ")},
                                       {500, QStringLiteral("500 МБ")},
                                       {1024, QStringLiteral("1 ГБ")},
                                       {5120, QStringLiteral("5 ГБ")}};
// One list serves both the modified and the added menu; 0 is the choice without a time limit.
const QList<FilterChoice> kDayChoices{{0, QStringLiteral("за всё время")},
                                      {7, QStringLiteral("за 7 дней")},
                                      {30, QStringLiteral("за 30 дней")},
                                      {180, QStringLiteral("за 6 месяцев")}};
const QList<FilterChoice> kSortChoices{{qint64(LargeFileSort::size), QStringLiteral("по размеру")},
                                       {qint64(LargeFileSort::modified), QStringLiteral("по изменению")},
                                       {qint64(LargeFileSort::added), QStringLiteral("по добавлению")}};

// The menu number is the position in the list that buildFilters makes: 0 size, 1 modified, 2
// added, anything else sorting. withFilterValue is the inverse and must keep the same numbering,
// or a menu would show one filter and change another.
qint64 filterValue(const LargeFileFilters& filters, int menu) {
    switch (menu) {
        case 0:
            return filters.minimumSizeMib;
        case 1:
            return filters.modifiedWithinDays;
        case 2:
            return filters.addedWithinDays;
        default:
            return qint64(filters.sort);
    }
}

// Works on its own copy and replaces one field, so the other filters survive a choice. Menu 1 with
// value 30 sets modifiedWithinDays to 30 and leaves the size, the added age and the sorting as
// they were.
LargeFileFilters withFilterValue(LargeFileFilters filters, int menu, qint64 value) {
    switch (menu) {
        case 0:
            filters.minimumSizeMib = value;
            break;
        case 1:
            filters.modifiedWithinDays = int(value);
            break;
        case 2:
            filters.addedWithinDays = int(value);
            break;
        default:
            filters.sort = LargeFileSort(value);
    }
    return filters;
}

QString storageTooltip(const LargeFilesState& state) {
    // Loading is tested first, so a list that has not arrived yet is not reported as having no
    // storages. After that a missing list and an empty one get the same text.
    if (state.storagesLoading) return QStringLiteral("Проверяем уже подключённые хранилища…");
    if (!state.storages || state.storages->items.isEmpty()) {
        return QStringLiteral(
            "Нет подключённых сетевых или облачных хранилищ. Подключите диск средствами ОС и "
            "обновите список.");
    }
    return QStringLiteral(
        "Выберите уже подключённые сетевые или облачные хранилища для поиска крупных файлов.");
}

// The list body's message: a cloud-off icon, a title and the message itself.
QWidget* messageView(AppText** message) {
    // Created without a parent; the stacked widget it is added to takes ownership. The label
    // handed out through the message pointer is a child of this view and lives only as long as it
    // does.
    auto* view = new QWidget();
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    auto* icon = new MaterialIconView(QStringLiteral("cloud_off"), 44, view);
    icon->setOpacity(0.5);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new AppText(QStringLiteral("Сканирование недоступно"), semibold(15), view);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    *message = new AppText(QString(), muted(12), view);
    (*message)->setObjectName(QStringLiteral("listMessage"));
    (*message)->setAlignment(Qt::AlignCenter);
    column->addWidget(*message);
    column->addStretch(1);
    return view;
}

}  // namespace

// The session is created first because buildListCard already asks it whether files are deleted
// permanently. It is a child of the page, so Qt destroys it together with the page.
LargeFilesPage::LargeFilesPage(const CleanupPlanClient& plans, const InspectionClient& inspections,
                               const ExclusionService& exclusions, LargeFileBackgroundScanner& scanner,
                               bool deletePermanently, DialogPresenter presenter, WallClock clock,
                               std::chrono::milliseconds tickInterval, QWidget* parent)
    : QWidget(parent),
      session_(new LargeFilesSession(plans, inspections, exclusions, scanner, deletePermanently,
                                     std::move(clock), tickInterval, this)),
      presenter_(std::move(presenter)),
      layout_(columnLayout(this, kSpacing)) {
    setObjectName(QStringLiteral("largeFilesPage"));
    // The calls up to buildMetrics append to layout_ one after another, so their order is the
    // order from top to bottom on the page.
    buildToolbar();
    layout_->addWidget(buildFilters());
    layout_->addWidget(buildProgressCard());
    const TextStyle noticeStyle{.fontSize = 12};
    truncatedNotice_ = new NoticeBox(
        QStringLiteral("info"), accent::amber,
        new AppText(
            QStringLiteral("Показаны крупнейшие найденные файлы. Для безопасного времени анализа часть "
                           "тома или дополнительные кандидаты не вошли в список."),
            noticeStyle));
    truncatedNotice_->setObjectName(QStringLiteral("truncatedNotice"));
    layout_->addWidget(truncatedNotice_);
    skippedText_ = new ComposedTextLabel(noticeStyle);
    skippedNotice_ = new NoticeBox(QStringLiteral("warning"), accent::amber, skippedText_);
    skippedNotice_->setObjectName(QStringLiteral("skippedNotice"));
    layout_->addWidget(skippedNotice_);
    buildMetrics();
    buildListCard();
    // Both cards come from buildListCard, which therefore has to run before this line.
    new CardBody(this, kWideLayoutWidth, layout_, kSpacing,
                 {{listCard_, 0, kNarrowListHeight}, {detailCard_, kDetailWidth, kNarrowDetailHeight, true}});
    // Connected only after everything is built, because render uses the widgets without null
    // checks. The direct call below draws the initial state, for which no signal has been
    // received.
    connect(session_, &LargeFilesSession::changed, this, &LargeFilesPage::render);
    storage_page_parts::showNoticesOf(session_, this);
    render();
}

void LargeFilesPage::start() { session_->open(); }

QCoro::Task<> LargeFilesPage::chooseConnectedStorages() {
    const LargeFilesState& state = session_->state();
    // Repeats the conditions that enable the storage button, since this public method can also be
    // called without it. The state reference is not used after the dialog has been awaited, when
    // the session may have moved on.
    if (state.busy || !state.storages || state.storages->items.isEmpty()) co_return;
    // The coroutine is suspended while the dialog is open, and the page or the dialog may be
    // destroyed in that time. The guarded pointers turn null then, and the function returns before
    // touching a member.
    const QPointer<LargeFilesPage> alive(this);
    auto* dialog = new ConnectedStorageDialog(state.storages->items, state.selectedStorageIds, this);
    const QPointer<ConnectedStorageDialog> chooser(dialog);
    const int answer = co_await presenter_(dialog);
    // The presenter deletes the dialog after this step; its choice is read first.
    if (answer != QDialog::Accepted || !alive || !chooser) co_return;
    // An accepted dialog with nothing ticked passes on an empty set, which the session also
    // receives as a choice.
    const QSet<QString> chosen = chooser->choice();
    co_await session_->searchStorages(chosen);
}

QCoro::Task<> LargeFilesPage::moveSelectedToTrash() {
    const QList<CleanupPlanItemResult> checked = session_->checkedItems();
    if (!session_->state().result || checked.isEmpty()) co_return;
    const QPointer<LargeFilesPage> alive(this);
    // One checked file inside a selected cloud storage is enough to set this for the whole dialog;
    // with ten files and one of them in the cloud it is true.
    bool inCloud = false;
    for (const CleanupPlanItemResult& item : checked)
        inCloud = inCloud || session_->isInSelectedCloudStorage(item.path);
    auto* dialog = new LargeFileRemovalDialog(checked, session_->deletesPermanently(), inCloud, this);
    const int answer = co_await presenter_(dialog);
    // The page is checked before session_ is read, because the session is destroyed with it. Any
    // answer other than Accepted leaves the files and the selection untouched here.
    if (answer != QDialog::Accepted || !alive) co_return;
    co_await session_->removeCheckedItems();
}

// --- Building ---------------------------------------------------------------

void LargeFilesPage::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first; the metrics are then arranged for the new width.
    QWidget::resizeEvent(event);
    arrangeMetrics();
}

void LargeFilesPage::buildToolbar() {
    sourceBadge_ = new SourceBadge(QStringLiteral("fixture"), false);
    stopButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("stop"), QStringLiteral("Остановить"));
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    connect(stopButton_, &QAbstractButton::clicked, session_, &LargeFilesSession::cancelScan);
    rescanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                     QStringLiteral("Сканировать заново"));
    rescanButton_->setObjectName(QStringLiteral("rescanButton"));
    // The lambda passes true explicitly. Connected directly, clicked would hand over the button's
    // checked flag as the argument.
    connect(rescanButton_, &QAbstractButton::clicked, this, [this] { session_->scan(true); });
    auto* toolbar = new PageToolbar(sourceBadge_, {stopButton_, rescanButton_}, this);
    layout_->addWidget(toolbar);
}

// Each caption with its menu; on a narrow page the pairs continue on further
// lines rather than cutting the menus' choices.
QWidget* LargeFilesPage::buildFilters() {
    auto* content = new QWidget();
    auto* row = new FlowRow(10, content);
    const QList<std::pair<QString, const QList<FilterChoice>*>> menus{
        {QStringLiteral("Размер от"), &kSizeChoices},
        {QStringLiteral("Изменён"), &kDayChoices},
        {QStringLiteral("Добавлен"), &kDayChoices},
        {QStringLiteral("Сортировка"), &kSortChoices}};
    // The loop index becomes the menu number used by filterValue and withFilterValue, the position
    // in filterMenus_ and the suffix of the object name. A new menu needs a case in both
    // functions.
    for (int menu = 0; menu < menus.size(); ++menu) {
        const QString& label = menus.at(menu).first;
        const QList<FilterChoice>* choices = menus.at(menu).second;
        auto* pair = new QWidget(content);
        QHBoxLayout* pairRow = rowLayout(pair, 10);
        auto* caption = new AppText(QString(), muted(12), pair);
        // The binding below sets text that is already composed for the caption's language, so the
        // label must not translate it a second time.
        caption->setTranslate(false);
        caption->setSoftWrap(false);
        caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The label is captured by value, because the menus list it refers to ends with this
        // function.
        bindTranslation(caption, [caption, label] {
            caption->setText(ComposedText(label).addValue(QStringLiteral(": ")).shownIn(caption));
        });
        pairRow->addWidget(caption);
        auto* box = new QComboBox(pair);
        box->setObjectName(QStringLiteral("filterMenu%1").arg(menu));
        // The value is stored as item data, and lookups go by that value. Translating the visible
        // texts therefore does not affect which filter an item stands for.
        for (const FilterChoice& choice : *choices) box->addItem(choice.text, choice.value);
        // Holding only a pointer to the choices is enough, as they are constants at namespace
        // scope and outlive the widget. Changing item texts in place keeps the current index and
        // the data.
        bindTranslation(box, [box, choices] {
            for (int index = 0; index < choices->size(); ++index)
                box->setItemText(index, AppLocaleScope::translate(box, choices->at(index).text));
        });
        // The signal activated is emitted for a choice by the user, not for setCurrentIndex, so
        // render cannot trigger a filter change. The new set starts from the session's current
        // filters, not from the other boxes.
        connect(box, &QComboBox::activated, this, [this, box, menu](int index) {
            session_->setFilters(
                withFilterValue(session_->state().filters, menu, box->itemData(index).toLongLong()));
        });
        filterMenus_.append(box);
        pairRow->addWidget(box);
        row->addWidget(pair);
    }
    storageButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("cloud"),
                                      QStringLiteral("Подключённые хранилища"));
    storageButton_->setObjectName(QStringLiteral("storageButton"));
    // The returned task is dropped on purpose of the connection: a QCoro task starts at once and
    // runs on without its Task object.
    connect(storageButton_, &QAbstractButton::clicked, this, [this] { chooseConnectedStorages(); });
    auto* storages = new QWidget();
    QHBoxLayout* storageRow = rowLayout(storages, 6);
    storageRow->addWidget(storageButton_);
    refreshStorages_ = new QToolButton(storages);
    refreshStorages_->setObjectName(QStringLiteral("refreshStorages"));
    refreshStorages_->setAutoRaise(true);
    refreshStorages_->setIconSize(QSize(20, 20));
    refreshStorages_->setFixedSize(34, 34);
    // The icon is set here along with the tooltip because it is drawn in the theme's primary
    // colour, read from the button each time the binding runs.
    bindTranslation(refreshStorages_, [button = refreshStorages_] {
        button->setToolTip(
            AppLocaleScope::translate(button, QStringLiteral("Обновить список подключённых хранилищ")));
        button->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), AppTheme::of(button).primary, 20));
    });
    connect(refreshStorages_, &QToolButton::clicked, this, [this] { session_->loadConnectedStorages(true); });
    storageRow->addWidget(refreshStorages_);
    storagesSpinner_ = new BusySpinner(18, storages);
    storageRow->addWidget(storagesSpinner_);
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Фильтры"));
    card->setIcon(QStringLiteral("filter_list"));
    // In the card's header, after the menus, where the row keeps room for them.
    card->setTrailing(storages);
    return card;
}

QWidget* LargeFilesPage::buildProgressCard() {
    progress_ = new LargeFileProgressView();
    progressCard_ = new ZCard(progress_);
    progressCard_->setObjectName(QStringLiteral("progressCard"));
    return progressCard_;
}

void LargeFilesPage::buildMetrics() {
    metricsHolder_ = new QWidget(this);
    metricsGrid_ = new QGridLayout(metricsHolder_);
    metricsGrid_->setContentsMargins(0, 0, 0, 0);
    metricsGrid_->setSpacing(10);
    using storage_page_parts::metric;
    // renderList fills these by position: 0 files found, 1 total size, 2 selected, 3 space to
    // free. arrangeMetrics derives the grid cells from the same order.
    metrics_ = {
        metric(QStringLiteral("description"), accent::cyan, QStringLiteral("Найдено файлов"), metricsHolder_),
        metric(QStringLiteral("data_usage"), accent::blue, QStringLiteral("Общий объём"), metricsHolder_),
        metric(QStringLiteral("check_circle"), accent::green, QStringLiteral("Выбрано"), metricsHolder_),
        metric(QStringLiteral("cleaning_services"), accent::violet, QStringLiteral("Можно освободить"),
               metricsHolder_)};
    layout_->addWidget(metricsHolder_);
    arrangeMetrics();
}

void LargeFilesPage::buildListCard() {
    auto* content = new QWidget();
    QVBoxLayout* column = columnLayout(content, 6);
    selectAll_ = new TickBox(content);
    selectAll_->setObjectName(QStringLiteral("selectAll"));
    // The box does not decide its own state: the session changes the selection, and renderList
    // sets the tick from the result.
    connect(selectAll_, &TickBox::toggledByUser, session_, [this] { session_->toggleVisibleRows(); });
    column->addWidget(
        new TableHeader({{QStringLiteral("Файл"), 2},
                         {QStringLiteral("Том и путь"), 3},
                         {QStringLiteral("Размер"), 1, large_file_list::kSizeWidth, Qt::AlignRight},
                         {QStringLiteral("Риск"), 1, large_file_list::kRiskWidth},
                         {QString(), 1, large_file_list::kExcludeWidth}},
                        selectAll_, content));
    listBody_ = new QStackedWidget(content);
    scanView_ = new LargeFileScanView();
    // The four pages are added in the order of ListBodyPage: scan, message, rows, nothing found.
    // Inserting one elsewhere would make renderList show the wrong page.
    listBody_->addWidget(scanView_);
    listBody_->addWidget(messageView(&messageText_));
    list_ = large_file_list::create();
    // The list asks the session for each tick instead of storing it, so a changed selection needs
    // a repaint and no new records.
    list_->setTicked([this](const QString& key) { return session_->state().selection.contains(key); });
    list_->setObjectName(QStringLiteral("largeFileRows"));
    // Whether Shift is held is read while the signal is being handled, and the session gets it
    // together with the row's key.
    connect(list_, &RecordList::tickChanged, this, [this](const QString& key, bool ticked) {
        session_->toggleRow(key, ticked, shiftSelectionPressed());
    });
    connect(list_, &RecordList::rowClicked, session_, &LargeFilesSession::focusRow);
    connect(list_, &RecordList::excludeRequested, this,
            [this](const QString& path) { session_->excludePath(path); });
    listBody_->addWidget(list_);
    listBody_->addWidget(
        new EmptyState(QStringLiteral("folder"), QStringLiteral("Крупные файлы не найдены")));
    column->addWidget(listBody_, 1);
    auto* footer = new QHBoxLayout();
    footerText_ = new ComposedTextLabel(muted(12), content);
    footerText_->setObjectName(QStringLiteral("listFooter"));
    footer->addWidget(footerText_, 1);
    // The wording is fixed when the page is built, from whether the session deletes permanently or
    // uses the trash.
    actionButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("restore_from_trash"),
                                     LargeFileRemovalDialog::actionLabel(session_->deletesPermanently()));
    actionButton_->setObjectName(QStringLiteral("removeButton"));
    connect(actionButton_, &QAbstractButton::clicked, this, [this] { moveSelectedToTrash(); });
    footer->addWidget(actionButton_);
    column->addLayout(footer);
    listCard_ = new ZCard(content);
    listCard_->setTitle(QStringLiteral("Крупные файлы"));
    listCard_->setIcon(QStringLiteral("insert_drive_file"));
    shownCount_ = new ComposedTextLabel(muted(12));
    shownCount_->setObjectName(QStringLiteral("shownCount"));
    listCard_->setTrailing(shownCount_);

    detail_ = new LargeFileDetailPane();
    detailCard_ = new ZCard(detail_);
    detailCard_->setTitle(QStringLiteral("Предпросмотр"));
    detailCard_->setIcon(QStringLiteral("visibility"));
}

void LargeFilesPage::arrangeMetrics() {
    const bool wide = width() >= kWideLayoutWidth;
    // Most resizes do not cross the threshold and end here. The optional starts empty and equals
    // neither true nor false, so the first call, from buildMetrics, always fills the grid.
    if (wideMetrics_ == wide) return;
    wideMetrics_ = wide;
    const int columns = wide ? 4 : 2;
    for (int index = 0; index < metrics_.size(); ++index) {
        // Removing a widget from a layout does not delete it. With four columns, index 3 goes to
        // row 0, column 3; with two, 3 / 2 and 3 % 2 put it in row 1, column 1.
        metricsGrid_->removeWidget(metrics_.at(index));
        metricsGrid_->addWidget(metrics_.at(index), index / columns, index % columns);
    }
}

// --- Rendering --------------------------------------------------------------

void LargeFilesPage::render() {
    const LargeFilesState& state = session_->state();
    sourceBadge_->setSource(state.result ? state.result->source : QStringLiteral("fixture"), false);
    stopButton_->setVisible(state.busy);
    rescanButton_->setEnabled(!state.busy);
    renderFilters();
    renderProgress();
    truncatedNotice_->setVisible(state.result && state.result->truncated);
    // Unread objects are reported only for a search with chosen storages; a local scan that
    // skipped 12 shows no notice. A true value also implies a result, which the branch below
    // relies on.
    const bool skipped = !state.selectedStorageIds.isEmpty() && state.result && state.result->skipped > 0;
    skippedNotice_->setVisible(skipped);
    if (skipped) {
        ComposedText message(QStringLiteral("Не удалось прочитать объектов: "));
        message.addValue(QString::number(state.result->skipped))
            .add(QStringLiteral(". Проверьте доступность выбранного подключённого хранилища и повторите "
                                "сканирование."));
        skippedText_->setComposed(message);
    }
    renderList();
}

void LargeFilesPage::renderFilters() {
    const LargeFilesState& state = session_->state();
    for (int menu = 0; menu < filterMenus_.size(); ++menu) {
        QComboBox* box = filterMenus_.at(menu);
        // Keeps the box's index signals quiet while it is brought in line with the state.
        const QSignalBlocker quiet(box);
        // findData returns -1 for a value that is not among the choices, and max turns that into
        // the first item. A minimum of 1024 finds index 2, "1 ГБ".
        box->setCurrentIndex(std::max(0, box->findData(filterValue(state.filters, menu))));
    }
    ComposedText label;
    if (state.selectedStorageIds.isEmpty()) {
        label.add(QStringLiteral("Подключённые хранилища"));
    } else {
        label.add(QStringLiteral("Хранилища · ")).addValue(QString::number(state.selectedStorageIds.size()));
    }
    storageButton_->setLabel(label);
    // The optional list is tested before its items are read; the order of these conditions
    // matters.
    storageButton_->setEnabled(!state.busy && !state.storagesLoading && state.storages &&
                               !state.storages->items.isEmpty());
    const QString tooltip = storageTooltip(state);
    storageButton_->setToolTip(AppLocaleScope::translate(storageButton_, tooltip));
    refreshStorages_->setVisible(!state.storagesLoading);
    storagesSpinner_->setVisible(state.storagesLoading);
}

void LargeFilesPage::renderProgress() {
    const LargeFilesState& state = session_->state();
    progressCard_->setVisible(state.busy);
    // Without a scan the texts keep their last values, as the card is hidden and the list body
    // shows another page.
    if (!state.busy) return;
    // The card and the list body get the same stage and time, so they cannot disagree; only the
    // card also shows the number of entries.
    const ComposedText stage = large_file_texts::scanStage(state.progress, session_->selectedStorages());
    const ComposedText elapsed = large_file_texts::scanElapsedLabel(state.elapsedSeconds);
    progress_->showProgress(stage, elapsed, state.progress.entriesScanned);
    scanView_->setProgress(stage, elapsed);
}

void LargeFilesPage::renderList() {
    const LargeFilesState& state = session_->state();
    const QList<CleanupPlanItemResult> visible = session_->visibleItems();
    QStringList keys;
    // The keys of the visible rows serve the header's tick box, which describes these rows alone,
    // while selectedCount covers the selection as a whole.
    for (const CleanupPlanItemResult& item : visible) keys.append(maintenanceItemKey(item));
    const QString dash = QStringLiteral("—");
    // During a scan the count and the total are unknown and show a dash. The count follows the
    // visible rows, the total is taken from the result itself.
    metrics_.at(0)->setValue(state.busy ? dash : QString::number(visible.size()));
    if (state.busy) {
        metrics_.at(1)->setValue(dash);
    } else {
        metrics_.at(1)->setValue(state.result
                                     ? ComposedText::size(state.result->totalBytes, ByteStyle::PlanTotal)
                                     : ComposedText::size(0));
    }
    metrics_.at(2)->setValue(QString::number(state.selection.selectedCount()));
    metrics_.at(3)->setValue(ComposedText::size(session_->selectedBytes()));
    ComposedText shown(QStringLiteral("Показано: "));
    shownCount_->setComposed(shown.addValue(QString::number(visible.size())));

    selectAll_->setCheckState(state.selection.allSelected(keys)    ? Qt::Checked
                              : state.selection.someSelected(keys) ? Qt::PartiallyChecked
                                                                   : Qt::Unchecked);
    selectAll_->setEnabled(!visible.isEmpty());
    // The order sets the priority: a running scan hides an older message, and a message hides the
    // rows. Records are replaced only when the rows are about to be shown.
    if (state.busy) {
        listBody_->setCurrentIndex(ScanPage);
    } else if (state.message) {
        messageText_->setText(*state.message);
        listBody_->setCurrentIndex(MessagePage);
    } else if (visible.isEmpty()) {
        listBody_->setCurrentIndex(NothingFoundPage);
    } else {
        list_->setRecords(large_file_list::records(visible));
        listBody_->setCurrentIndex(RowsPage);
    }
    const std::optional<CleanupPlanItemResult> focused = session_->focusedItem();
    // Comes after setRecords, so the row refers to the new records. The focused row is limited to
    // the list: row 7 of 3 visible items becomes 2, and no focus becomes -1. A focused item
    // requires at least one visible row, as clamp needs an upper bound of 0 or more.
    list_->setSelectedRow(focused ? std::clamp(state.focusedRow, 0, int(visible.size()) - 1) : -1);
    // Ticks are read through the callback while painting, so the repaint is requested even if the
    // records stayed the same.
    list_->viewport()->update();

    ComposedText footer(QStringLiteral("Выбрано: "));
    footer.addValue(QString::number(state.selection.selectedCount()))
        .addValue(QStringLiteral(" · "))
        .addSize(session_->selectedBytes());
    footerText_->setComposed(footer);
    actionButton_->setEnabled(state.selection.selectedCount() > 0 && !state.busy);

    // Stays empty while the state has no entry for the focused path, and the pane is then called
    // without times.
    std::optional<LargeFileStatusTimes> times;
    if (focused) {
        const auto found = state.fileTimes.constFind(focused->path);
        if (found != state.fileTimes.constEnd()) times = *found;
    }
    // The test of focused comes first, so the path is not read when no item has the focus.
    detail_->showItem(focused, times, focused && session_->isInSelectedCloudStorage(focused->path));
}

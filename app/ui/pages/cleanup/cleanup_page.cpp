/*
 * Builds the cleanup page's widgets once and redraws them from the session's state whenever the
 * session reports a change. Control runs in a circle: a click calls the session, its changed
 * signal triggers render(), and render() copies the new state into the toolbar, the notice, the
 * category rows and the item card. Two coroutines, scan() and showPreview(), lead from a scan
 * through the confirmation to the run and its result. The build steps must precede the first
 * render(), which dereferences the widgets they create. Progress lines and subtitles live in
 * members, so a change of language can show them again.
 */
#include "ui/pages/cleanup/cleanup_page.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/cleanup/cleanup_plan_items.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "platform/platform_profile.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/card_body.h"
#include "ui/components/divider.h"
#include "ui/components/empty_state.h"
#include "ui/components/metric_box.h"
#include "ui/components/notice_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/progress_ring.h"
#include "ui/components/session_notices.h"
#include "ui/components/shift_selection.h"
#include "ui/components/source_badge.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/cleanup/cleanup_dialogs.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/cleanup/cleanup_texts.h"

namespace {

constexpr int kWideLayoutWidth = 980;
constexpr int kCategoriesWidth = 265;
constexpr int kCategoriesPadding = 14;
constexpr int kSideWidth = 225;
constexpr int kNarrowCategoriesHeight = 390;
constexpr int kNarrowItemsHeight = 530;
constexpr int kSpacing = 16;
constexpr int kProgressPanelWidth = 260;
// The ring of the side card is decoration, not a measurement.
constexpr qreal kDecorativeRingFraction = 0.78;

// These values are the page indexes of itemBody_, so their order must match the order of the
// addWidget calls in buildItemCard(). Inserting a page in one place alone would make
// showItemBody() show the wrong one.
enum ItemBodyPage { ProgressPage, NotScannedPage, ItemsPage, NothingFoundPage };

QWidget* mutedLines(const QStringList& lines, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = columnLayout(holder, 6);
    for (const QString& line : lines) column->addWidget(new AppText(line, muted(12), holder));
    return holder;
}

// An AppText that shows *TEXT, again on every change of language.
AppText* composedText(const ComposedText* text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(QString(), style, parent);
    label->setTranslate(false);
    bindTranslation(label, [label, text] { label->setText(text->shownIn(label)); });
    return label;
}

// An absent size means the Trash has not been measured yet, which is kept apart from a measured
// size of 0. renderCategories() makes the same distinction when it decides whether the row can be
// ticked.
ComposedText trashSubtitle(const std::optional<qint64>& trashBytes) {
    if (!trashBytes) return ComposedText(QStringLiteral("Проверяем содержимое…"));
    if (*trashBytes == 0) return ComposedText(QStringLiteral("Корзина пуста"));
    return ComposedText::size(*trashBytes).add(QStringLiteral(" · можно освободить"));
}

// A running scan of the rule wins over a plan that is already there, so a rescan does not show the
// old count as if it were current. With neither a scan nor a plan the result is nullopt, and the
// row hides its subtitle line.
std::optional<ComposedText> categorySubtitle(const CleanupSessionState& state, const QString& rule) {
    if (state.scanningRules.contains(rule)) return ComposedText(QStringLiteral("Сканирование категории…"));
    const auto plan = state.plans.constFind(rule);
    if (plan == state.plans.constEnd()) return std::nullopt;
    ComposedText subtitle;
    cleanup_texts::addObjectCount(subtitle, plan->items.size())
        .addValue(QStringLiteral(" · "))
        .addSize(plan->totalBytes, ByteStyle::PlanTotal);
    return subtitle;
}

}  // namespace

// One row of the categories card: title, subtitle and tick box, updated in place.
class CleanupCategoryRow : public QWidget {
  public:
    // ON_TOGGLE receives the new value when the user toggles the box. The row itself does not
    // remember the tick: the handler passes it to the session, and the next setRowState() brings
    // back whatever the session decided.
    CleanupCategoryRow(const QString& title, std::function<void(bool)> onToggle, QWidget* parent)
        : QWidget(parent) {
        auto* layout = rowLayout(this, 10, {4, 8, 4, 8});
        auto* texts = columnLayout(nullptr, 2);
        // The card is narrow: a long name or subtitle takes more lines rather than losing its end.
        auto* titleText = new AppText(title, TextStyle{.fontSize = 13, .weight = QFont::Medium}, this);
        titleText->setKeepsWordsWhole(true);
        titleText->setObjectName(QStringLiteral("categoryTitle"));
        texts->addWidget(titleText);
        // The label keeps a pointer to subtitle_ and reads it again on a change of language, so
        // the text must live as long as the label. Both belong to this row, which as a QWidget
        // cannot be copied or moved, so the address stays valid.
        subtitleText_ = composedText(&subtitle_, muted(11), this);
        subtitleText_->setKeepsWordsWhole(true);
        subtitleText_->setObjectName(QStringLiteral("categorySubtitle"));
        subtitleText_->hide();
        texts->addWidget(subtitleText_);
        layout->addLayout(texts, 1);
        box_ = new TickBox(this);
        connect(box_, &TickBox::toggledByUser, this, std::move(onToggle));
        layout->addWidget(box_);
    }

    // Brings the row in line with the session without rebuilding it. With no subtitle the old text
    // stays in subtitle_, which does no harm while the label is hidden and is overwritten before
    // the label is filled again.
    void setRowState(bool ticked, bool enabled, const std::optional<ComposedText>& subtitle) {
        box_->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        box_->setEnabled(enabled);
        subtitleText_->setVisible(subtitle.has_value());
        if (!subtitle) return;
        // The member is replaced before the label is filled, because a later change of language
        // composes the text from the member and not from what the label shows.
        subtitle_ = *subtitle;
        subtitleText_->setText(subtitle_.shownIn(subtitleText_));
    }

  private:
    ComposedText subtitle_;
    AppText* subtitleText_;
    TickBox* box_;
};

// The members are initialised in the order of their declaration: the session first, then the
// presenter, then the layout that the build steps fill. The session gets the page as its QObject
// parent and is deleted with it.
CleanupPage::CleanupPage(CleanupClients clients, const ExclusionService& exclusions,
                         const MaintenanceProfileStore& profileStore, bool deletePermanently,
                         bool emptyTrashAfterCleanup, DialogPresenter presenter, QWidget* parent)
    : QWidget(parent),
      session_(new CleanupSession(clients, exclusions, profileStore, deletePermanently,
                                  emptyTrashAfterCleanup, this)),
      presenter_(std::move(presenter)),
      layout_(columnLayout(this, kSpacing)) {
    setObjectName(QStringLiteral("cleanupPage"));
    buildToolbar();
    buildExclusionsNotice();
    buildCards();
    // CardBody needs the three finished widgets, so it comes after buildCards(). The item card
    // passes 0 where the other two pass a fixed column width, and the side column gives no height
    // of its own.
    new CardBody(this, kWideLayoutWidth, layout_, kSpacing,
                 {{categoriesCard_, kCategoriesWidth, kNarrowCategoriesHeight},
                  {itemCard_, 0, kNarrowItemsHeight},
                  {sideColumn_, kSideWidth}});
    // Connected after the widgets are built, since render() touches nearly all of them. The direct
    // call at the end of the constructor draws the initial state, for which no change signal has
    // been received.
    connect(session_, &CleanupSession::changed, this, &CleanupPage::render);
    showSessionNotices(session_, this);
    render();
}

void CleanupPage::start() { session_->start(); }

// The page may be closed while the scan is running, so ALIVE is tested before session_ is touched
// again. The scan's result is already in a local and can be read either way. A scan that reports
// false ends here without a dialog.
QCoro::Task<> CleanupPage::scan(bool showDialogAfter) {
    const QPointer<CleanupPage> alive(this);
    const bool scanned = co_await session_->scan();
    if (!scanned || !alive || !showDialogAfter) co_return;
    co_await showPreview(session_->selectedPlans());
}

// PLANS is taken by value because the coroutine goes on after its caller has returned; a reference
// could dangle at the first co_await. The steps are the exclusion check, the confirmation, the run
// and the result, and any of them can end the sequence.
QCoro::Task<> CleanupPage::showPreview(QList<CleanupPlanResult> plans) {
    const QPointer<CleanupPage> alive(this);
    // A list changed or damaged since the scan counts now, before anything is offered.
    const std::optional<QString> refusal = co_await session_->checkExclusions();
    // The page can be deleted during any wait. This test must come before the use of presenter_,
    // session_ or this as a dialog parent, and it is repeated after the later waits that are
    // followed by such a use.
    if (!alive) co_return;
    if (refusal) {
        co_await presenter_(new CleanupErrorDialog(*refusal, this));
        co_return;
    }
    // The confirmation is worked out once and then used three times: for the dialog, for the run
    // and for the result's wording. What the user agreed to is therefore the same object that the
    // session is given. The same goes for the permanent-deletion flag, read here and not again
    // after the run.
    const CleanupConfirmation confirmation = session_->confirmationOf(plans);
    const bool permanently = session_->deletesPermanently();
    // A Trash size that is not known yet is passed to the dialog as 0.
    auto* dialog =
        new CleanupConfirmationDialog(confirmation, permanently, session_->state().trashBytes.value_or(0),
                                      session_->hasCleanupSelection(), this);
    const int answer = co_await presenter_(dialog);
    // Anything but Accepted leaves the plans untouched. The answer is tested together with ALIVE,
    // because a dialog can also end by the page going away beneath it.
    if (answer != QDialog::Accepted || !alive) co_return;
    // PLANS is moved into the run and must not be read below this line. CONFIRMATION is still
    // needed for the result dialog, so it is not moved.
    const CleanupSessionRunEnd end = co_await session_->run(std::move(plans), confirmation);
    if (!alive) co_return;
    // An outcome leads to the result dialog, its absence to the failure message. The cast gives
    // the conditional operator a common type, as the two dialog classes do not convert to each
    // other.
    QDialog* shown = end.outcome ? static_cast<QDialog*>(new CleanupResultDialog(
                                       *end.outcome, permanently, confirmation.systemCleanup, this))
                                 : new CleanupErrorDialog(end.failureMessage, this);
    co_await presenter_(shown);
}

// --- Building ---------------------------------------------------------------

void CleanupPage::buildToolbar() {
    profiles_ = new QComboBox();
    profiles_->setObjectName(QStringLiteral("profileMenu"));
    // Item texts are plain strings inside the combo box, so they have to be set again when the
    // language changes. Before the first render() shownProfiles_ is empty and translateProfiles()
    // has nothing to do.
    bindTranslation(profiles_, [this] { translateProfiles(); });
    // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so rendering
    // does not select a profile. The index is valid for shownProfiles_ because renderProfiles()
    // fills the box in that order.
    connect(profiles_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < shownProfiles_.size()) session_->selectProfile(shownProfiles_.at(index));
    });

    scanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                   QStringLiteral("Сканировать"));
    scanButton_->setObjectName(QStringLiteral("scanButton"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The argument true makes a successful scan continue into the confirmation.
    connect(scanButton_, &QAbstractButton::clicked, this, [this] { scan(true); });

    cleanButton_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("restore_from_trash"), QString());
    cleanButton_->setObjectName(QStringLiteral("cleanButton"));
    // The plans are fetched at the moment of the click, so ticks changed since the last scan are
    // taken into account.
    connect(cleanButton_, &QAbstractButton::clicked, this,
            [this] { showPreview(session_->selectedPlans()); });

    sourceBadge_ = new SourceBadge(session_->planSource(), true);
    auto* toolbar = new PageToolbar(sourceBadge_, {profiles_, scanButton_, cleanButton_}, this);
    toolbar->setObjectName(QStringLiteral("cleanupToolbar"));
    layout_->addWidget(toolbar);
}

void CleanupPage::buildExclusionsNotice() {
    exclusionsNoticeText_ = new AppText(QString(), TextStyle{.fontSize = 13});
    exclusionsNoticeText_->setObjectName(QStringLiteral("exclusionsNoticeText"));
    exclusionsNotice_ = new NoticeBox(QStringLiteral("gpp_maybe"), accent::red, exclusionsNoticeText_, this);
    exclusionsNotice_->setObjectName(QStringLiteral("exclusionsNotice"));
    exclusionsNotice_->hide();
    layout_->addWidget(exclusionsNotice_);
}

// Builds the first page of itemBody_ and returns it without a parent, for the stack to adopt. The
// panel has a fixed width and is held in the middle by the two stretches, so changing texts do not
// shift the ring sideways.
QWidget* CleanupPage::buildProgressPanel() {
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("cleanupProgress"));
    auto* outer = new QVBoxLayout(holder);
    auto* panel = new QWidget(holder);
    panel->setFixedWidth(kProgressPanelWidth);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(12);
    progressRing_ = new ProgressRing(118, 10, panel);
    progressRing_->setObjectName(QStringLiteral("progressRing"));
    column->addWidget(progressRing_, 0, Qt::AlignHCenter);
    // Both labels are bound to members of the page. renderProgress() must write progressText_ and
    // countsText_, not just the labels, or a change of language would bring back an older text.
    progressLabel_ = composedText(&progressText_, semibold(14), panel);
    progressLabel_->setObjectName(QStringLiteral("progressLabel"));
    progressLabel_->setSingleLine();
    progressLabel_->setAlignment(Qt::AlignCenter);
    column->addWidget(progressLabel_);
    progressCounts_ = composedText(&countsText_, muted(11), panel);
    progressCounts_->setObjectName(QStringLiteral("progressCounts"));
    progressCounts_->setAlignment(Qt::AlignCenter);
    column->addWidget(progressCounts_);
    outer->addStretch(1);
    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return holder;
}

void CleanupPage::buildCards() {
    buildCategoriesCard();
    buildItemCard();
    buildSideColumn();
}

// Creates one row per category the session knows at construction. The rows are not rebuilt later,
// so categoryRows_ keeps the order of state.categories, and renderCategories() pairs the two by
// index. The Trash row stands outside that list, because its tick and its size come from elsewhere
// in the session.
void CleanupPage::buildCategoriesCard() {
    auto* categoriesContent = new QWidget();
    auto* rows = columnLayout(categoriesContent, 0);
    trashRow_ = new CleanupCategoryRow(
        QStringLiteral("Корзина"), [this](bool ticked) { session_->setTrashSelected(ticked); },
        categoriesContent);
    trashRow_->setObjectName(QStringLiteral("trashRow"));
    rows->addWidget(trashRow_);
    rows->addWidget(new Divider(categoriesContent));
    for (const auto& [rule, ticked] : session_->state().categories) {
        // The handler captures its own copy of the rule. The name bound by the loop refers into
        // the session's state, and a reference to it could dangle once that list is replaced.
        auto* row = new CleanupCategoryRow(
            PlatformProfile::cleanupRuleLabel(rule),
            [this, rule = rule](bool value) { session_->setCategory(rule, value); }, categoriesContent);
        row->setObjectName(QStringLiteral("categoryRow:") + rule);
        rows->addWidget(row);
        categoryRows_.append(row);
    }
    rows->addStretch(1);
    QScrollArea* categoriesScroll = transparentScroll(categoriesContent);
    categoriesCard_ = new ZCard(categoriesScroll);
    categoriesCard_->setTitle(QStringLiteral("Категории очистки"));
    // A narrow card: its rows and its title ("Bereinigungskategorien") take all the room they can.
    categoriesCard_->setPadding(kCategoriesPadding);
    categoriesCard_->setTitleLines(2);
    categoriesCard_->setIcon(QStringLiteral("category"));
}

void CleanupPage::buildItemCard() {
    auto* itemsContent = new QWidget();
    auto* items = columnLayout(itemsContent, 12);
    auto* metrics = rowLayout(nullptr, 10);
    // The tiles are found by position: renderItemCard() writes the count to 0, the size to 1 and
    // the safety label to 2. Reordering them here means changing the indexes there.
    metrics_ = {new MetricBox(QStringLiteral("description"), accent::cyan, QStringLiteral("Файлов найдено"),
                              QString(), QString(), true, itemsContent),
                new MetricBox(QStringLiteral("data_usage"), accent::blue, QStringLiteral("Объём"), QString(),
                              QString(), true, itemsContent),
                new MetricBox(QStringLiteral("verified_user"), accent::green, QStringLiteral("Безопасность"),
                              QString(), QString(), true, itemsContent)};
    for (MetricBox* metric : metrics_) {
        // A long state ("Wiederherstellbar") widens its tile at the others' expense.
        metric->setValueWraps();
        metrics->addWidget(metric, 1);
    }
    items->addLayout(metrics);
    selectAll_ = new TickBox(itemsContent);
    selectAll_->setObjectName(QStringLiteral("selectAll"));
    // The header's box goes straight to the session, which decides what is toggled. Its
    // three-state look is computed from the selection in renderItemCard().
    connect(selectAll_, &TickBox::toggledByUser, session_, &CleanupSession::toggleAllItems);
    items->addWidget(new TableHeader({{QStringLiteral("Файл"), 2},
                                      {QStringLiteral("Путь"), 3},
                                      {QStringLiteral("Размер"), 1, 75, Qt::AlignRight},
                                      {QString(), 1, 34}},
                                     selectAll_, itemsContent));
    // The pages are added in the order of ItemBodyPage: progress, not scanned, items, nothing
    // found.
    itemBody_ = new QStackedWidget(itemsContent);
    itemBody_->addWidget(buildProgressPanel());
    itemBody_->addWidget(new EmptyState(QStringLiteral("manage_search"),
                                        QStringLiteral("Запустите сканирование"),
                                        QStringLiteral("Найденные объекты появятся в таблице")));
    itemList_ = cleanup_item_list::create(cleanup_item_list::Mode::Table);
    // The list asks for a tick by row key through this callback instead of storing it in the
    // records, so the session's selection remains the single source for what is ticked.
    itemList_->setTicked([this](const QString& key) { return session_->state().selection.contains(key); });
    itemList_->setObjectName(QStringLiteral("cleanupItems"));
    // shiftSelectionPressed() is asked while the signal is being handled, as the state of the key
    // may be different by the time anything runs later.
    connect(itemList_, &RecordList::tickChanged, this, [this](const QString& key, bool ticked) {
        session_->toggleItem(key, ticked, shiftSelectionPressed());
    });
    connect(itemList_, &RecordList::excludeRequested, this,
            [this](const QString& path) { session_->excludePath(path); });
    itemBody_->addWidget(itemList_);
    itemBody_->addWidget(
        new EmptyState(QStringLiteral("task_alt"), QStringLiteral("Ненужные файлы не найдены")));
    items->addWidget(itemBody_, 1);
    itemCard_ = new ZCard(itemsContent);
    itemCard_->setTitle(QStringLiteral("Временные файлы и кэш macOS"));
    itemCard_->setIcon(QStringLiteral("cleaning_services"));
}

// Nearly everything here is fixed text, so freedRing_ is the one widget of the cards that is kept.
// Its arc is set once; render() changes the size written in its centre.
void CleanupPage::buildSideColumn() {
    sideColumn_ = new QWidget();
    auto* side = columnLayout(sideColumn_, kSpacing);
    auto* freedContent = new QWidget();
    auto* freed = columnLayout(freedContent, 10, {0, 4, 0, 0});
    freedRing_ = new ProgressRing(100, 9, freedContent);
    freedRing_->setFraction(kDecorativeRingFraction);
    freed->addWidget(freedRing_, 0, Qt::AlignHCenter);
    auto* caption = new AppText(QStringLiteral("можно подготовить к очистке"), muted(11), freedContent);
    caption->setAlignment(Qt::AlignCenter);
    freed->addWidget(caption);
    auto* freedCard = new ZCard(freedContent);
    freedCard->setTitle(QStringLiteral("Освобождение места"));
    freedCard->setTitleLines(2);
    side->addWidget(freedCard);
    auto* tipsCard = new ZCard(mutedLines({QStringLiteral("• Просмотрите список перед очисткой."),
                                           QStringLiteral("• Занятые файлы будут пропущены."),
                                           QStringLiteral("• Документы пользователя защищены.")},
                                          nullptr));
    tipsCard->setTitle(QStringLiteral("Полезные советы"));
    side->addWidget(tipsCard);
    auto* exclusionsCard = new ZCard(mutedLines(
        {QStringLiteral("Нажмите значок щита рядом с файлом, чтобы он больше не попадал в план.")}, nullptr));
    exclusionsCard->setTitle(QStringLiteral("Исключения"));
    side->addWidget(exclusionsCard);
    side->addStretch(1);
}

// --- Rendering --------------------------------------------------------------

void CleanupPage::render() {
    // Each step copies state from the session to the widgets and must not change the session. A
    // change made here would emit changed and enter render() again.
    renderToolbar();
    renderExclusionsNotice();
    renderCategories();
    renderItemCard();
    freedRing_->setCentreText(ComposedText::size(session_->selectedTotalBytes()), 15);
}

void CleanupPage::renderToolbar() {
    const CleanupSessionState& state = session_->state();
    // Both a scan and a cleanup lock the profile menu, since switching the profile in the middle
    // would change the choices that the operation started from.
    const bool locked = state.busy || state.cleaning;
    renderProfiles();
    profiles_->setEnabled(!locked);

    scanButton_->setLabel(
        ComposedText(state.scanned ? QStringLiteral("Сканировать снова") : QStringLiteral("Сканировать")));
    scanButton_->setBusy(state.busy);
    scanButton_->setEnabled(!state.busy);

    // The button names the action and the selected size, in the form "action (size)". It is
    // composed anew on each render, as both parts follow the ticks.
    ComposedText cleanLabel(session_->selectionActionLabel());
    cleanLabel.addValue(QStringLiteral(" ("))
        .addSize(session_->selectedTotalBytes())
        .addValue(QStringLiteral(")"));
    cleanButton_->setLabel(cleanLabel);
    // The button needs an idle session and something selected. hasCleanupSelection() decides on
    // the second, so the rule is not repeated here.
    cleanButton_->setEnabled(!state.busy && session_->hasCleanupSelection());
    sourceBadge_->setSource(session_->planSource(), true);
}

void CleanupPage::renderExclusionsNotice() {
    const std::optional<QString>& refusal = session_->state().exclusionsRefusal;
    exclusionsNotice_->setVisible(refusal.has_value());
    if (refusal) exclusionsNoticeText_->setText(*refusal);
}

void CleanupPage::renderProfiles() {
    const QList<MaintenanceProfile> offered = session_->offeredProfiles();
    // Clearing, filling and moving the index make the combo box emit its index signals. They are
    // blocked until the function returns, so a redraw is not taken for a choice.
    const QSignalBlocker quiet(profiles_);
    // The items are rebuilt when the offered list differs from the one shown. An ordinary render,
    // such as one after a tick, leaves them alone and just sets the index.
    if (offered != shownProfiles_) {
        shownProfiles_ = offered;
        profiles_->clear();
        for (const MaintenanceProfile& profile : offered) profiles_->addItem(profile.title, profile.id);
        translateProfiles();
    }
    // findData() returns -1 for an id that is not offered, and max() turns that into 0, the first
    // entry. An id found at index 2 stays 2.
    profiles_->setCurrentIndex(std::max(0, profiles_->findData(session_->state().selectedProfile.id)));
}

// Translates from the titles in shownProfiles_ and not from the texts in the box. Those may
// already be translated, and a second change of language would then start from the wrong words.
// The ids stored as item data are not touched.
void CleanupPage::translateProfiles() {
    for (int index = 0; index < shownProfiles_.size(); ++index) {
        profiles_->setItemText(index, AppLocaleScope::translate(profiles_, shownProfiles_.at(index).title));
    }
}

void CleanupPage::renderCategories() {
    const CleanupSessionState& state = session_->state();
    const bool locked = state.busy || state.cleaning;
    // The Trash can be ticked when its size is known and not 0. The test for a value comes before
    // the dereference and must stay there.
    const bool trashEnabled = !locked && state.trashBytes && *state.trashBytes != 0;
    trashRow_->setRowState(session_->hasSelectedTrash(), trashEnabled, trashSubtitle(state.trashBytes));
    // The loop stops at the shorter of the two lists, so a state with fewer or more categories
    // than there are rows cannot index past an end.
    for (qsizetype index = 0; index < categoryRows_.size() && index < state.categories.size(); ++index) {
        const auto& [rule, ticked] = state.categories.at(index);
        categoryRows_.at(index)->setRowState(ticked, !locked, categorySubtitle(state, rule));
    }
}

void CleanupPage::renderItemCard() {
    const CleanupSessionState& state = session_->state();
    const QList<CleanupPlanItemResult> available = session_->availableItems();
    metrics_.at(0)->setValue(QString::number(session_->selectedItems().size()));
    metrics_.at(1)->setValue(ComposedText::size(session_->selectedTotalBytes()));
    metrics_.at(2)->setValue(session_->safetyLabel());

    const QStringList keys = session_->availableKeys();
    // The partial state is asked for first and wins wherever it holds; a box that is neither
    // partial nor full ends up unchecked.
    selectAll_->setCheckState(state.selection.someSelected(keys)  ? Qt::PartiallyChecked
                              : state.selection.allSelected(keys) ? Qt::Checked
                                                                  : Qt::Unchecked);
    selectAll_->setEnabled(!available.isEmpty() && !state.busy);

    // The order of the tests matters. A busy session shows progress even if items from an earlier
    // scan exist, and an unscanned one shows the invitation to scan instead of claiming that
    // nothing was found.
    if (state.busy) {
        renderProgress();
        showItemBody(ProgressPage);
    } else if (!state.scanned) {
        showItemBody(NotScannedPage);
    } else if (!available.isEmpty()) {
        // The records are set in this branch alone, so the hidden list keeps its old rows during a
        // scan. That also lets a focused widget in it survive until the items return, if the list
        // keeps that widget.
        showItemBody(ItemsPage);
        itemList_->setRecords(cleanup_item_list::records(available));
    } else {
        showItemBody(NothingFoundPage);
    }
}

// The focus leaves the item body while the progress stands in for it and
// comes back when the items do.
void CleanupPage::showItemBody(int page) {
    QWidget* focused = QApplication::focusWidget();
    // The focus has to be noted before the page is switched, because Qt takes it away from a
    // widget that gets hidden. With no focus at all FOCUSED is null, isAncestorOf() is false and
    // nothing is recorded.
    if (itemBody_->currentIndex() != page && itemBody_->currentWidget()->isAncestorOf(focused)) {
        focusInItemBody_ = focused;
    }
    itemBody_->setCurrentIndex(page);
    // The note is kept until its own page is shown again. If focus was in the items, the progress
    // page is not its ancestor and leaves the note alone; the return to the items page restores it
    // and clears the note. A widget deleted meanwhile makes the QPointer null, and the step is
    // skipped.
    if (focusInItemBody_ && itemBody_->currentWidget()->isAncestorOf(focusInItemBody_)) {
        focusInItemBody_->setFocus();
        focusInItemBody_.clear();
    }
}

void CleanupPage::renderProgress() {
    const CleanupSessionState& state = session_->state();
    const CleanupProgress& progress = state.progress;
    // Numbers exist only for a cleanup with a positive total. This also keeps the division below
    // from dividing by 0.
    const bool counted = state.cleaning && progress.total > 0;
    if (counted) {
        // The cast comes before the division, as two integers would give 0 until the very end.
        // With 3 of 8 done the fraction is 0.375 and the centre reads 38%; 9 of 8 would be held at
        // 1.0 and read 100%.
        const qreal fraction = std::clamp(qreal(progress.done) / progress.total, 0.0, 1.0);
        progressRing_->setFraction(fraction);
        progressRing_->setCentreText(QString::number(qRound(fraction * 100)) + QLatin1Char('%'), 22);
    } else {
        progressRing_->setFraction(std::nullopt);
        progressRing_->setCentreText(QStringLiteral("…"), 22);
    }
    progressText_ = state.cleaning ? cleanup_texts::progressLabel(progress)
                                   : ComposedText(QStringLiteral("Сканирование данных"));
    progressLabel_->setText(progressText_.shownIn(progressLabel_));
    progressCounts_->setVisible(counted);
    // countsText_ keeps its last content while its line is hidden and is started afresh below.
    if (!counted) return;
    countsText_ = ComposedText();
    // With 3 of 8 categories and 120 of 500 items the line reads "3 из 8 категорий · 120 из 500
    // объектов", followed by the freed size. A processed count of 510 would be shown as 500.
    // std::clamp requires its bounds in order, so totalItems must not be negative.
    countsText_.add(cleanup_texts::categoriesDone(progress.done, progress.total))
        .addValue(QStringLiteral(" · "))
        .addValue(QString::number(std::clamp(progress.processedItems, qint64(0), progress.totalItems)))
        .add(QStringLiteral(" из "));
    cleanup_texts::addObjectCount(countsText_, progress.totalItems)
        .addValue(QStringLiteral(" · "))
        .addSize(progress.freedBytes)
        .add(QStringLiteral(" освобождено"));
    progressCounts_->setText(countsText_.shownIn(progressCounts_));
}

/*
 * Builds the duplicates page and ties its controls to one session. Controls call the session, the
 * session emits changed, and render then copies the whole state back into the widgets, so they
 * hold no truth of their own. Choosing an original and removing copies are coroutines that wait
 * for dialogs, during which the page may be destroyed; they check guarded pointers before going
 * on. Constructing the page does not search: start does.
 */
#include "ui/pages/storage/duplicates_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/card_body.h"
#include "ui/components/choice_chip.h"
#include "ui/components/empty_state.h"
#include "ui/components/flow_row.h"
#include "ui/components/material_icons.h"
#include "ui/components/metric_box.h"
#include "ui/components/notice_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/z_card.h"
#include "ui/pages/storage/duplicate_detail_panel.h"
#include "ui/pages/storage/duplicate_dialogs.h"
#include "ui/pages/storage/duplicate_group_list.h"
#include "ui/pages/storage/storage_page_parts.h"

namespace {

constexpr int kDetailWidth = 330;
constexpr int kNarrowListHeight = 440;
constexpr int kNarrowDetailHeight = 360;
constexpr int kSpacing = 14;
constexpr int kSearchWidth = 230;

// The values are page indexes of listBody_, so their order must match the order of the addWidget
// calls in buildCards.
enum ListBodyPage { LoadingPage, GroupsPage, EmptyPage, PartlyExaminedPage };

// Why a stopped search proves nothing, and what makes the next one whole.
const QString kPartlyExaminedHint = QStringLiteral(
    "Поиск остановился на безопасном пределе: в папках «Загрузки», «Фильмы» и «Музыка» слишком много "
    "файлов. Перенесите уже разобранные файлы из этих папок и повторите поиск.");

}  // namespace

DuplicatesPage::DuplicatesPage(const DuplicateClient& duplicates, const ExclusionService& exclusions,
                               DialogPresenter presenter, QWidget* parent)
    : QWidget(parent),
      session_(new DuplicatesSession(duplicates, exclusions, this)),
      presenter_(std::move(presenter)),
      layout_(columnLayout(this, kSpacing)) {
    setObjectName(QStringLiteral("duplicatesPage"));
    // Each builder appends to the same column, so the order of these calls is the order from top
    // to bottom.
    buildToolbar();
    buildMetrics();
    buildChips();
    buildTruncatedNotice();
    buildCards();
    // Takes the two cards, so buildCards has to run before it.
    new CardBody(this, kWideBodyWidth, layout_, 10,
                 {{listCard_, 0, kNarrowListHeight}, {detailCard_, kDetailWidth, kNarrowDetailHeight, true}});
    // Connected after the builders, because render touches the widgets they create.
    connect(session_, &DuplicatesSession::changed, this, &DuplicatesPage::render);
    storage_page_parts::showNoticesOf(session_, this);
    // Gives the widgets their first state, as no change has been signalled yet.
    render();
}

void DuplicatesPage::start() { session_->scan(); }

QCoro::Task<> DuplicatesPage::reviewDuplicateGroup(int group) {
    // A group without paths would give an empty dialog, so none is opened.
    if (session_->orderedPaths(group).isEmpty()) co_return;
    co_await presenter_(new DuplicateReviewDialog(*session_, group, this));
}

// Waits for the user's choice and passes it to the session only if it names another file than the
// present original. The paths are copied before the dialog opens, so the comparison uses the order
// the user was shown.
QCoro::Task<> DuplicatesPage::chooseOriginal(int group) {
    const QPointer<DuplicatesPage> alive(this);
    const QStringList ordered = session_->orderedPaths(group);
    auto* dialog = new DuplicateOriginalDialog(ordered, this);
    // The presenter may outlive or delete the dialog, so it is reached through a guarded pointer
    // after the wait.
    const QPointer<DuplicateOriginalDialog> chooser(dialog);
    const int answer = co_await presenter_(dialog);
    // The page must be checked before session_ is touched, because session_ is read through this.
    if (answer != QDialog::Accepted || !alive || !chooser) co_return;
    const QString chosen = chooser->chosenPath();
    if (!chosen.isEmpty() && chosen != ordered.value(0)) session_->chooseOriginal(group, chosen);
}

// Asks how to remove the marked copies, asks again for modes other than the trash, then hands the
// chosen mode to the session. Cancelling either dialog ends it with nothing removed.
QCoro::Task<> DuplicatesPage::removeDuplicates() {
    if (!session_->state().result || session_->state().selection.selectedCount() == 0) co_return;
    const QPointer<DuplicatesPage> alive(this);
    // The paths and bytes are copied for the dialogs, so both questions quote the same figures.
    // The session is given only the mode.
    const QStringList selected = session_->selectedPaths();
    const qint64 bytes = session_->selectedBytes();
    auto* dialog = new DuplicateModeDialog(selected, bytes, this);
    const QPointer<DuplicateModeDialog> modeDialog(dialog);
    const int answer = co_await presenter_(dialog);
    // Accepting is not enough: without a mode there is nothing to carry out. The dialog pointer is
    // tested before mode() is called on it.
    if (answer != QDialog::Accepted || !alive || !modeDialog || !modeDialog->mode()) co_return;
    // Copied out now, since the dialog may be gone after the next wait.
    const DuplicateRemovalMode mode = *modeDialog->mode();
    if (mode != DuplicateRemovalMode::trash) {
        auto* confirmation = new DuplicateFinalConfirmation(mode, selected.size(), bytes, this);
        const int confirmed = co_await presenter_(confirmation);
        // The page can also disappear during the second question, so it is checked again.
        if (confirmed != QDialog::Accepted || !alive) co_return;
    }
    co_await session_->removeDuplicates(mode);
}

// --- Building ---------------------------------------------------------------

void DuplicatesPage::buildToolbar() {
    sourceBadge_ = new SourceBadge(QStringLiteral("fixture"), false);
    search_ = new QLineEdit();
    search_->setObjectName(QStringLiteral("duplicateSearch"));
    search_->setFixedWidth(kSearchWidth);
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), QColor(0x8A, 0x8F, 0x98), 16),
                       QLineEdit::LeadingPosition);
    // Placeholder and tooltip are set in a function, so that they can be produced again for
    // another language.
    bindTranslation(search_, [field = search_] {
        field->setPlaceholderText(AppLocaleScope::translate(field, QStringLiteral("Поиск дубликатов…")));
        // Qt creates the clear action itself and gives it this object name. It exists only once
        // the clear button is enabled above; if it is not found, just the tooltip is left out.
        if (QAction* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
            clear->setToolTip(AppLocaleScope::translate(field, QStringLiteral("Очистить поиск")));
    });
    // Typing goes to the session, which filters; render writes the text back only when the two
    // differ.
    connect(search_, &QLineEdit::textChanged, session_, &DuplicatesSession::setSearchText);

    // The box and its label share a holder, so one tooltip covers both.
    allCopiesHolder_ = new QWidget();
    QHBoxLayout* allRow = rowLayout(allCopiesHolder_, 8);
    allCopies_ = new TickBox(allCopiesHolder_);
    allCopies_->setObjectName(QStringLiteral("allCopies"));
    // Listens to user clicks, while render sets the state from the session's mark of the visible
    // groups.
    connect(allCopies_, &TickBox::toggledByUser, session_, [this] { session_->toggleVisibleCopies(); });
    allRow->addWidget(allCopies_);
    auto* label = new AppText(QStringLiteral("Все лишние копии"), TextStyle{.fontSize = 13}, allCopiesHolder_);
    label->setSingleLine();
    allRow->addWidget(label);
    bindTranslation(allCopiesHolder_, [holder = allCopiesHolder_] {
        holder->setToolTip(AppLocaleScope::translate(
            holder, QStringLiteral("В каждой группе один оригинал останется нетронутым")));
    });

    deselect_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("deselect"),
                                 QStringLiteral("Снять выбор"));
    deselect_->setObjectName(QStringLiteral("deselectButton"));
    // Clears the selection in the session; the boxes follow through render.
    connect(deselect_, &QAbstractButton::clicked, session_, &DuplicatesSession::clearSelection);
    rescan_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                               QStringLiteral("Повторить поиск"));
    rescan_->setObjectName(QStringLiteral("rescanButton"));
    connect(rescan_, &QAbstractButton::clicked, this, [this] { session_->scan(); });
    layout_->addWidget(new PageToolbar(sourceBadge_, {search_, allCopiesHolder_, deselect_, rescan_}, this));
}

void DuplicatesPage::buildMetrics() {
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    using storage_page_parts::metric;
    // render addresses these by position: 0 is groups, 1 is copies and 2 is the space to free.
    // Reordering them here would put values under the wrong titles.
    metrics_ = {metric(QStringLiteral("content_copy"), accent::cyan, QStringLiteral("Групп совпадений"), this),
                metric(QStringLiteral("filter_none"), accent::violet, QStringLiteral("Лишних копий"), this),
                metric(QStringLiteral("data_usage"), accent::green, QStringLiteral("Потенциально свободно"),
                       this)};
    // Equal stretch lets the three boxes share the width.
    for (MetricBox* box : metrics_) row->addWidget(box, 1);
    layout_->addLayout(row);
}

// The chips continue on a second line rather than crushing each other on a narrow page.
void DuplicatesPage::buildChips() {
    auto* row = new FlowRow(8);
    // Chips are appended in the order of duplicateCategories(), which render relies on to match
    // chip and category by index.
    for (const DuplicateCategory category : duplicateCategories()) {
        auto* chip = new ChoiceChip(duplicateCategoryLabel(category), this);
        // The name ends with the category's numeric value, not with its position in the row.
        chip->setObjectName(QStringLiteral("chip%1").arg(int(category)));
        // The click only sets the category; which chip is checked is decided in render.
        connect(chip, &QAbstractButton::clicked, this, [this, category] { session_->setCategory(category); });
        chips_.append(chip);
        row->addWidget(chip);
    }
    layout_->addLayout(row);
}

void DuplicatesPage::buildTruncatedNotice() {
    auto* text = new AppText(kPartlyExaminedHint, TextStyle{.fontSize = 12});
    truncatedNotice_ = new NoticeBox(QStringLiteral("info"), accent::amber, text, this);
    truncatedNotice_->setObjectName(QStringLiteral("truncatedNotice"));
    layout_->addWidget(truncatedNotice_);
}

void DuplicatesPage::buildCards() {
    listBody_ = new QStackedWidget();
    listBody_->setObjectName(QStringLiteral("duplicateListBody"));
    // This page and the three added below must keep the order of ListBodyPage, or render would
    // show the wrong one.
    listBody_->addWidget(centredSpinner(36));
    // Created without a parent, as the stacked widget takes ownership when the page is added.
    groups_ = new DuplicateGroupList(*session_);
    groups_->setObjectName(QStringLiteral("duplicateGroups"));
    listBody_->addWidget(groups_);
    auto* noDuplicates =
        new EmptyState(QStringLiteral("content_copy"), QStringLiteral("Дубликаты не найдены"));
    noDuplicates->setObjectName(QStringLiteral("noDuplicates"));
    listBody_->addWidget(noDuplicates);
    // A search that stopped early cannot claim that there are no duplicates, so it has its own
    // empty page with the reason.
    auto* partlyExamined =
        new EmptyState(QStringLiteral("manage_search"), QStringLiteral("Проверена только часть файлов"),
                       kPartlyExaminedHint);
    partlyExamined->setObjectName(QStringLiteral("partlyExamined"));
    listBody_->addWidget(partlyExamined);
    listCard_ = new ZCard(listBody_);
    listCard_->setTitle(QStringLiteral("Группы дубликатов · размер → SHA-256"));
    listCard_->setIcon(QStringLiteral("content_copy"));

    detail_ = new DuplicateDetailPanel(*session_);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. That is why the coroutines guard the page themselves.
    connect(detail_, &DuplicateDetailPanel::chooseOriginalRequested, this,
            [this](int group) { chooseOriginal(group); });
    connect(detail_, &DuplicateDetailPanel::reviewRequested, this,
            [this](int group) { reviewDuplicateGroup(group); });
    connect(detail_, &DuplicateDetailPanel::removeRequested, this, [this] { removeDuplicates(); });
    detailCard_ = new ZCard(detail_);
    detailCard_->setTitle(QStringLiteral("Файлы группы"));
    detailCard_->setIcon(QStringLiteral("folder_copy"));
}

// --- Rendering --------------------------------------------------------------

void DuplicatesPage::render() {
    // Runs after each change of the session and once from the constructor, so every line below
    // must also work without a result.
    const DuplicatesState& state = session_->state();
    const bool loading = state.loading;
    sourceBadge_->setSource(state.result ? state.result->source : QStringLiteral("fixture"), false);
    const QList<int>& visible = session_->visibleGroups();
    const CopiesMark mark = session_->visibleMark();
    // The partial state appears when the visible groups have some of their copies marked but not
    // all.
    allCopies_->setCheckState(mark == CopiesMark::all    ? Qt::Checked
                              : mark == CopiesMark::some ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
    // With no visible group the box would have nothing to toggle.
    allCopies_->setEnabled(!loading && !visible.isEmpty());
    deselect_->setEnabled(!loading && state.selection.selectedCount() > 0);
    rescan_->setEnabled(!loading);
    // Writing the text only when it differs keeps the cursor in place while the user types.
    if (search_->text() != state.searchText) {
        // Without the blocker setText would emit textChanged and send the same text back to the
        // session in the middle of this render.
        const QSignalBlocker quiet(search_);
        search_->setText(state.searchText);
    }

    // A zero during the search would read as a finished result, so a dash stands in its place.
    const QString dash = QStringLiteral("—");
    const DuplicateCounters& counters = session_->counters();
    metrics_.at(0)->setValue(loading ? dash : QString::number(counters.groups));
    metrics_.at(1)->setValue(loading ? dash : QString::number(counters.copies));
    if (loading) {
        metrics_.at(2)->setValue(dash);
    } else {
        // Passed as a size and not as ready text, so the box can format it for its language.
        metrics_.at(2)->setValue(ComposedText::size(counters.potentialBytes));
    }
    for (int index = 0; index < chips_.size(); ++index)
        chips_.at(index)->setChecked(duplicateCategories().at(index) == state.category);

    // Compared with the list drawn last, so marking a copy repaints the cards without resetting
    // the model. The stored copy must be updated along with it, or later changes would be
    // misjudged.
    const bool groupsChanged = visible != shownGroups_;
    shownGroups_ = visible;
    groups_->refresh(groupsChanged);
    // A result from an earlier search can still be present while loading, so its flag counts only
    // once loading has ended.
    const bool truncated = !loading && state.result && state.result->truncated;
    // Without groups the box below would repeat what the list body then says.
    truncatedNotice_->setVisible(truncated && !visible.isEmpty());
    // Loading wins over everything, then an empty list picks one of two texts by the truncated
    // flag, and otherwise the groups are shown. A search cut short that found groups shows them
    // with the notice above.
    ListBodyPage body = GroupsPage;
    if (loading) {
        body = LoadingPage;
    } else if (visible.isEmpty()) {
        body = truncated ? PartlyExaminedPage : EmptyPage;
    }
    listBody_->setCurrentIndex(body);
    // The detail panel is refreshed from here too, so one change signal updates the list and the
    // panel together.
    detail_->render();
}

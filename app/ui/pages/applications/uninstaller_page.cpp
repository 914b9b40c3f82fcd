/*
 * Builds the uninstaller page once and keeps it in step with its session. User input goes from the
 * toolbar and the panels, through signals or the shared actions_ callbacks, to the session or to a
 * coroutine wrapped in guarded(). The session's changed signal runs render(), which hands one and
 * the same state to the toolbar, the progress bar, the banner and the panels. Separately, CardBody
 * asks cardPlaces() where the cards go when the layout is wide or narrow. The panels and cards_
 * must exist before the first render(), which ends by reading cards_ in fitDetailsWidth().
 */
#include "ui/pages/applications/uninstaller_page.h"

#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "bridge/attempt.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/card_body.h"
#include "ui/components/composed_text.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/shift_selection.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/applications/application_page_parts.h"
#include "ui/pages/applications/uninstaller_details.h"
#include "ui/pages/applications/uninstaller_panels.h"

namespace {

// From this width on the list, the plan and the details stand side by side.
constexpr int kWideLayoutWidth = 980;
constexpr int kListColumnWidth = 330;
constexpr int kDetailsColumnWidth = 280;
// The two narrow values are heights for the list and the plan, used when the cards do not stand
// side by side.
constexpr int kNarrowListHeight = 430;
constexpr int kNarrowPlanHeight = 560;
constexpr int kUninstallerSpacing = 12;

}  // namespace

// Members are initialised in the order the class declares them, so service_ copies the shared
// pointer before session_ receives it by move. Swapping the two declarations would leave service_
// empty.
UninstallerPage::UninstallerPage(std::shared_ptr<const ApplicationService> service, DialogPresenter presenter,
                                 QWidget* parent)
    : QWidget(parent),
      service_(service),
      session_(new UninstallerSession(std::move(service), this)),
      presenter_(std::move(presenter)),
      layout_(columnLayout(this, kUninstallerSpacing)) {
    setObjectName(QStringLiteral("uninstallerPage"));
    // Fills actions_ before the panels are made. They are handed this one object, and the list and
    // plan panels keep a reference to it, so it must live as long as they do.
    buildActions();
    layout_->addWidget(buildToolbar());
    layout_->addWidget(buildBatchProgress());
    banner_ = new ApplicationErrorBanner(this);
    layout_->addWidget(banner_);
    bodyHolder_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(bodyHolder_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(bodyHolder_, 1);
    list_ = new UninstallerListPanel(actions_, bodyHolder_);
    plan_ = new UninstallerPlanPanel(actions_, bodyHolder_);
    details_ = new UninstallerDetailsPanel(actions_, bodyHolder_);
    compact_ = new UninstallerCompactActions(actions_, this);
    layout_->addWidget(compact_);
    // The buttons' labels decide the details' width; they are translated first.
    bindTranslation(this, [this] {
        // Queued, so the measuring runs from the event loop, after the constructor has set cards_.
        // With the page as context, Qt drops the call if the page is destroyed first.
        QMetaObject::invokeMethod(this, &UninstallerPage::fitDetailsWidth, Qt::QueuedConnection);
    });
    // Comes after the four panels, because the callback reads list_, plan_, details_ and compact_.
    cards_ = new CardBody(this, kWideLayoutWidth, bodyLayout_, kUninstallerSpacing,
                          [this](bool wide) { return cardPlaces(wide); });
    connect(session_, &UninstallerSession::changed, this, &UninstallerPage::render);
    // Draws the session's initial state, for which no changed signal has arrived through this new
    // connection.
    render();
}

// The task is not awaited: a QCoro task starts at once and runs on after its object is dropped.
// guarded() is what brings a failure to the banner.
void UninstallerPage::start() { guarded(scan()); }

QCoro::Task<> UninstallerPage::scan() { co_await session_->scan(); }

// The callbacks hold a QPointer instead of this, so one called after the page is gone does
// nothing. Those that start a coroutine go through guarded().
void UninstallerPage::buildActions() {
    const QPointer<UninstallerPage> alive(this);
    actions_.select = [alive](const InstalledApplication& application) {
        // Selecting another application is ignored while an operation is busy, so the selection
        // does not move under it.
        if (alive && !alive->state().busy) alive->guarded(alive->session_->selectApplication(application));
    };
    actions_.toggleBatch = [alive](const QString& id, bool ticked) {
        // Shift is read at the moment of the click and passed on, leaving the range selection to
        // the session.
        if (alive) alive->session_->toggleBatch(id, ticked, shiftSelectionPressed());
    };
    actions_.toggleResidual = [alive](const QString& id, bool ticked) {
        if (alive) alive->session_->toggleResidual(id, ticked, shiftSelectionPressed());
    };
    actions_.clickResidualHeader = [alive] {
        if (alive) alive->session_->clickResidualHeader();
    };
    actions_.cleanCache = [alive] {
        if (alive) alive->guarded(alive->cleanApplicationCache());
    };
    actions_.uninstall = [alive](bool removeAllTraces) {
        if (alive) alive->guarded(alive->uninstall(removeAllTraces));
    };
}

QWidget* UninstallerPage::buildToolbar() {
    badge_ = new SourceBadge(QStringLiteral("pending"), true);
    search_ = applicationSearchField();
    connect(search_, &QLineEdit::textChanged, session_, &UninstallerSession::setSearchText);
    selectAll_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("select_all"),
                                  QStringLiteral("Выбрать всё"));
    selectAll_->setObjectName(QStringLiteral("selectAllButton"));
    connect(selectAll_, &QAbstractButton::clicked, session_, &UninstallerSession::toggleAllVisible);
    // The label stays empty here; renderToolbar() writes it with the current count.
    batchButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("delete_sweep"), QString());
    batchButton_->setObjectName(QStringLiteral("batchUninstallButton"));
    connect(batchButton_, &QAbstractButton::clicked, this, [this] { guarded(uninstallSelected()); });
    refreshButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("refresh"),
                                      QStringLiteral("Обновить список"));
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { guarded(scan()); });
    return new PageToolbar(badge_, {search_, selectAll_, batchButton_, refreshButton_});
}

QWidget* UninstallerPage::buildBatchProgress() {
    // Starts hidden and is shown by renderBatchProgress() while a batch runs.
    batchProgress_ = new QWidget(this);
    auto* column = columnLayout(batchProgress_, kUninstallerSpacing);
    batchBar_ = new QProgressBar(batchProgress_);
    batchBar_->setObjectName(QStringLiteral("batchProgress"));
    batchBar_->setTextVisible(false);
    batchBar_->setFixedHeight(6);
    column->addWidget(batchBar_);
    batchLine_ = new AppText(QString(), muted(12), batchProgress_);
    batchLine_->setObjectName(QStringLiteral("batchLine"));
    column->addWidget(batchLine_);
    batchProgress_->hide();
    return batchProgress_;
}

// Gives the list and the plan in both layouts, and the details as a third card when wide. When
// narrow, the compact actions are shown below the body instead.
QList<CardPlace> UninstallerPage::cardPlaces(bool wide) {
    QList<CardPlace> places{{list_, kListColumnWidth, kNarrowListHeight}, {plan_, 0, kNarrowPlanHeight}};
    if (wide) {
        places.append({details_, details_->fittingWidth(kDetailsColumnWidth)});
    } else {
        // The compact card stands in for the details; they wait outside the body.
        details_->setParent(bodyHolder_);
        // Hidden explicitly, because setParent() returns early, without hiding, when the holder
        // already is the parent.
        details_->hide();
    }
    compact_->setVisible(!wide);
    return places;
}

void UninstallerPage::fitDetailsWidth() {
    // When narrow the details are hidden and their width is left alone.
    if (cards_->wide()) details_->setFixedWidth(details_->fittingWidth(kDetailsColumnWidth));
}

// --- Rendering ------------------------------------------------------------------

void UninstallerPage::render() {
    const UninstallerPageState& state = session_->state();
    renderToolbar();
    renderBatchProgress();
    banner_->showMessage(state.errorMessage);
    const QString selectedId = state.selected ? state.selected->id : QString();
    // Compares ids, with an empty id for no selection. Rendering the same application again keeps
    // the scroll position, while changing or clearing the selection resets it.
    if (selectedId != shownApplicationId_) {
        shownApplicationId_ = selectedId;
        details_->scroll()->verticalScrollBar()->setValue(0);
    }
    list_->render(state);
    plan_->render(state);
    details_->render(state);
    compact_->render(state);
    // Runs after details_->render(), as new content can change the width the panel needs.
    fitDetailsWidth();
}

void UninstallerPage::renderToolbar() {
    const UninstallerPageState& state = session_->state();
    // A running scan shows as pending even when an earlier result is still there; without a scan
    // or a result the source is unavailable.
    badge_->setSource(state.scanning ? QStringLiteral("pending")
                      : state.scan   ? state.scan->source
                                     : QStringLiteral("unavailable"),
                      true);
    const QStringList visible = state.selectableVisibleApplicationIds();
    // An empty list does not count as fully ticked, so the button then offers selecting rather
    // than clearing.
    const bool allTicked = !visible.isEmpty() && state.batchSelection.allSelected(visible);
    selectAll_->setLabel(
        ComposedText(allTicked ? QStringLiteral("Снять выбор") : QStringLiteral("Выбрать всё")));
    selectAll_->setEnabled(!state.scanning && !state.busy && !visible.isEmpty());
    // The same list uninstallSelected() takes, so the number on the button matches what the
    // confirmation asks about.
    const qsizetype batchCount = state.selectedBatchApplications().size();
    batchButton_->setLabel(
        ComposedText(QStringLiteral("Удалить выбранные (")).addValue(QString::number(batchCount) + ")"));
    batchButton_->setEnabled(batchCount > 0 && !state.busy);
    refreshButton_->setEnabled(!state.scanning && !state.busy);
    // Written only when it differs: setText() moves the cursor to the end, which would disturb
    // typing in the middle of the text on a render.
    if (search_->text() != state.searchText) search_->setText(state.searchText);
}

void UninstallerPage::renderBatchProgress() {
    const UninstallerPageState& state = session_->state();
    // A busy session without a batch has no progress to show. Requiring a positive total also
    // avoids the range 0 to 0, which QProgressBar draws as an endless busy indicator.
    const bool running = state.busy && state.batchTotal > 0;
    batchProgress_->setVisible(running);
    if (!running) return;
    batchBar_->setRange(0, state.batchTotal);
    batchBar_->setValue(state.batchIndex);
    // The index counts from zero and the line from one. With a total of 3, index 0 reads 1 of 3
    // with an empty bar; index 3 is capped at 3 of 3 with a full bar.
    const int shown = std::min(state.batchIndex + 1, state.batchTotal);
    batchLine_->setText(
        ComposedText(QStringLiteral("Удаление "))
            .addValue(QString::number(shown))
            .add(QStringLiteral(" из "))
            .addValue(QString::number(state.batchTotal) + QStringLiteral(" · ") + state.batchCurrentName));
}

// Awaits the action through failureOf(), which yields a text when it failed. Callers drop the
// returned task, so without this step the failure would go unseen.
QCoro::Task<> UninstallerPage::guarded(QCoro::Task<> action) {
    const QPointer<UninstallerPage> alive(this);
    const std::optional<QString> failure = co_await failureOf(std::move(action));
    // A failure no flow expected still leaves the page usable.
    if (failure && alive) session_->showFailure(*failure);
}

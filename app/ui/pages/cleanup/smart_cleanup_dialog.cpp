/*
 * Carries the smart cleanup window from the first check to the result. The controller holds the
 * state and does the work; its changed() signal leads to render(), which picks one of four views
 * from the state and sets the buttons to match. Clicks go back as controller calls. Showing the
 * window starts the check, a running cleanup blocks closing, and both accepting and rejecting pass
 * through done(), which tells the controller that the dialog is closed.
 */
#include "ui/pages/cleanup/smart_cleanup_dialog.h"

#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/cleanup/smart_cleanup_dialog_questions.h"
#include "ui/pages/cleanup/smart_cleanup_items_dialog.h"
#include "ui/pages/cleanup/smart_cleanup_plan_view.h"
#include "ui/pages/cleanup/smart_cleanup_progress_views.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

using namespace smart_cleanup_widgets;

namespace {

constexpr int kContentWidth = 650;

}  // namespace

SmartCleanupDialog::SmartCleanupDialog(CleanupClients clients, bool deletePermanently, QWidget* parent,
                                       const PromptPresenter& prompts)
    : QDialog(parent) {
    setObjectName(QStringLiteral("smartCleanupDialog"));
    setModal(true);
    bindTranslation(
        this, [this] { setWindowTitle(AppLocaleScope::translate(this, QStringLiteral("Умная очистка"))); });
    // The questions come first because the controller is given a reference to them. Left to
    // QObject, a child would be deleted after this class's members, so the destructor deletes the
    // controller itself while questions_ still exists.
    questions_ = std::make_unique<SmartCleanupDialogQuestions>(clients.browsers, prompts, this);
    controller_ = new SmartCleanupController(clients, *questions_, deletePermanently, this);

    auto* column = columnLayout(this, 14, {22, 18, 22, 18});
    auto* header = rowLayout(nullptr, 10);
    auto* icon = new MaterialIconView(QStringLiteral("auto_awesome"), 24, this);
    icon->setColour(accent::blue);
    header->addWidget(icon);
    header->addWidget(new AppText(QStringLiteral("Умная очистка"), semibold(18), this), 1);
    closeButton_ = iconButton(QStringLiteral("close"), QStringLiteral("Закрыть"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton_, &QToolButton::clicked, this, &SmartCleanupDialog::reject);
    header->addWidget(closeButton_);
    column->addLayout(header);
    content_ = new QVBoxLayout();
    column->addLayout(content_);
    actions_ = rowLayout(nullptr, 10);
    column->addLayout(actions_);
    // A window taller than the content keeps it at the top.
    column->addStretch(1);
    // The 44 is the column's left and right margins, 22 each, which makes the window 694 wide.
    setFixedWidth(kContentWidth + 44);

    buildViews();
    buildActions();
    // Connected after both builders, since render() touches the views and buttons they create. The
    // direct call then draws the initial state without waiting for a signal.
    connect(controller_, &SmartCleanupController::changed, this, &SmartCleanupDialog::render);
    render();
}

// The controller, a child, goes before the questions it holds.
SmartCleanupDialog::~SmartCleanupDialog() { delete controller_; }

void SmartCleanupDialog::showState(const SmartCleanupState& state) {
    // Set before the window is shown, this keeps showEvent() from starting a real check over the
    // given state.
    started_ = true;
    controller_->showState(state);
}

void SmartCleanupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window gets a show event each time it is shown again after being hidden; only the first
    // may start the check.
    if (started_) return;
    started_ = true;
    controller_->prepare();
}

void SmartCleanupDialog::reject() {
    // Escape comes here as well as the buttons, so hiding the close button during a run would not
    // be enough.
    if (controller_->state().running) return;
    QDialog::reject();
}

void SmartCleanupDialog::closeEvent(QCloseEvent* event) {
    if (controller_->state().running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SmartCleanupDialog::done(int result) {
    // accept() and reject() both end here. The controller is closed first, so whoever reacts to
    // finished() already finds it closed.
    controller_->close();
    QDialog::done(result);
}

// Takes 66% of the height of the parent's window, held between 280 and 570: 400 gives 264, raised
// to 280; 1000 gives 660, cut to 570. Without a parent 800 is assumed, which gives 528.
int SmartCleanupDialog::planViewHeight() const {
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    const int height = window ? window->height() : 800;
    return std::clamp(int(height * 0.66), 280, 570);
}

// The views are made once and shown one at a time; only the result is made
// afresh for each finished run.
void SmartCleanupDialog::buildViews() {
    preparing_ = smartCleanupPreparingView(this);
    content_->addWidget(preparing_);
    planView_ = new SmartCleanupPlanView(*controller_, this);
    connect(planView_, &SmartCleanupPlanView::itemsRequested, this,
            [this](const QString& ruleId) { showCategoryItems(ruleId); });
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("planScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(planView_);
    content_->addWidget(scroll_);
    running_ = new SmartCleanupRunningView(this);
    content_->addWidget(running_);
}

void SmartCleanupDialog::buildActions() {
    actions_->addStretch(1);
    done_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("check"), QStringLiteral("Готово"), this);
    done_->setObjectName(QStringLiteral("doneButton"));
    connect(done_, &QAbstractButton::clicked, this, &QDialog::accept);
    actions_->addWidget(done_);
    cancel_ = translatedButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel_, &QPushButton::clicked, this, &SmartCleanupDialog::reject);
    actions_->addWidget(cancel_);
    again_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                              QStringLiteral("Проверить снова"), this);
    again_->setObjectName(QStringLiteral("prepareAgainButton"));
    connect(again_, &QAbstractButton::clicked, this, [this] { controller_->prepare(); });
    actions_->addWidget(again_);
    run_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("auto_awesome"), ComposedText(), this);
    run_->setObjectName(QStringLiteral("runButton"));
    connect(run_, &QAbstractButton::clicked, this, [this] { controller_->run(); });
    actions_->addWidget(run_);
}

// A check made again keeps the plan in view (its scroll, ticks and focus stay);
// only the first one shows the spinner.
SmartCleanupDialog::View SmartCleanupDialog::viewOf(const SmartCleanupState& state) const {
    // The order of the tests sets the priority. A repeated check has planSeen_ set, so it passes
    // this line and, with neither finished nor running set, ends at the plan.
    if (state.preparing && !planSeen_) return View::preparing;
    if (state.finished) return View::finished;
    if (state.running) return View::running;
    return View::plan;
}

void SmartCleanupDialog::render() {
    const SmartCleanupState& state = controller_->state();
    const View view = viewOf(state);
    closeButton_->setVisible(!state.running);
    preparing_->setVisible(view == View::preparing);
    if (view == View::plan) {
        planSeen_ = true;
        planView_->showState(state);
        scroll_->setFixedHeight(planViewHeight());
    }
    scroll_->setVisible(view == View::plan);
    if (view == View::running) running_->showState(state);
    running_->setVisible(view == View::running);
    // The result belongs to one run, so it goes as soon as another view is due, and the next
    // finished run builds its own. Further renders of the same result keep the widget.
    if (finished_ && view != View::finished) {
        finished_->hide();
        finished_->deleteLater();
        finished_ = nullptr;
    }
    if (view == View::finished && !finished_) {
        finished_ = smartCleanupFinishedView(state, this);
        content_->addWidget(finished_);
    }
    renderActions(view);
    adjustSize();
}

void SmartCleanupDialog::renderActions(View view) {
    const SmartCleanupState& state = controller_->state();
    done_->setVisible(view == View::finished);
    // The list type is spelled out because the three pointers differ in type and would not deduce
    // to a common one.
    for (QWidget* button : std::initializer_list<QWidget*>{cancel_, again_, run_}) {
        button->setVisible(view == View::plan);
    }
    again_->setBusy(state.preparing);
    again_->setEnabled(!state.preparing);
    run_->setLabel(smart_cleanup_texts::runButton(state));
    // Stays off during a repeated check too, when the plan in view may be about to be replaced.
    run_->setEnabled(state.hasWork() && !state.preparing);
}

// The id is taken by value: the coroutine keeps its own copy across the wait, where a reference
// could outlive its string. open() returns at once and the rest follows on finished(). The
// QPointer turns null if the dialog is destroyed in the meantime, so it is not deleted twice.
QCoro::Task<> SmartCleanupDialog::showCategoryItems(QString ruleId) {
    QPointer<SmartCleanupItemsDialog> items = new SmartCleanupItemsDialog(*controller_, ruleId, this);
    items->setWindowModality(Qt::WindowModal);
    items->open();
    co_await qCoro(items.data(), &QDialog::finished);
    if (items) items->deleteLater();
}

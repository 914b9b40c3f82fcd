/*
 * Joins the updater session to the widgets that draw it. A click starts a coroutine through
 * guarded, the coroutine calls the session, and the session's changed signal leads to render,
 * which writes the whole state into the toolbar, the banner and both cards. The session holds the
 * state, so the widgets do not pass data to one another. The search text takes the same round
 * trip: it goes to the session first and reaches the list with the next render.
 */
#include "ui/pages/applications/application_updater_page.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "bridge/attempt.h"
#include "ui/components/action_button.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/pages/applications/application_page_parts.h"

// The session is made before the body runs, because the toolbar connects to it and the first
// render reads its state.
ApplicationUpdaterPage::ApplicationUpdaterPage(std::shared_ptr<const ApplicationService> service,
                                               DialogPresenter presenter, ApplicationUpdaterTiming timing,
                                               QWidget* parent)
    : QWidget(parent),
      session_(new ApplicationUpdaterSession(std::move(service), std::move(timing), this)),
      presenter_(std::move(presenter)),
      layout_(columnLayout(this, 12)) {
    setObjectName(QStringLiteral("applicationUpdaterPage"));
    // Fills the callbacks before the two cards below are given them.
    buildActions();
    layout_->addWidget(buildToolbar());
    banner_ = new ApplicationErrorBanner(this);
    layout_->addWidget(banner_);
    homebrew_ = new HomebrewCard(actions_, this);
    layout_->addWidget(homebrew_);
    updateCenter_ = new UpdateCenterCard(actions_, this);
    // The stretch gives this card all the height the parts above it leave.
    layout_->addWidget(updateCenter_, 1);
    // Connected once all widgets exist, since render writes to each of them. The call after it
    // draws the starting state without waiting for a signal.
    connect(session_, &ApplicationUpdaterSession::changed, this, &ApplicationUpdaterPage::render);
    render();
}

// The task is not awaited. It runs on by itself, and guarded takes in a failure that nobody here
// could receive.
void ApplicationUpdaterPage::start() { guarded(check()); }

QCoro::Task<> ApplicationUpdaterPage::check() { co_await session_->check(); }

// The callbacks hold a guarded pointer instead of the page itself, so one called after the page is
// gone does nothing.
void ApplicationUpdaterPage::buildActions() {
    const QPointer<ApplicationUpdaterPage> alive(this);
    actions_.update = [alive](const UpdateCenterApplication& item) {
        if (alive) alive->guarded(alive->updateApplication(item));
    };
    actions_.updateCask = [alive](const ApplicationUpdate& update) {
        if (alive) alive->guarded(alive->updateCask(update));
    };
    actions_.openAppStore = [alive] {
        if (alive) alive->guarded(alive->openAppStore());
    };
}

QWidget* ApplicationUpdaterPage::buildToolbar() {
    badge_ = new SourceBadge(QStringLiteral("pending"), true);
    search_ = applicationSearchField();
    connect(search_, &QLineEdit::textChanged, session_, &ApplicationUpdaterSession::setSearchText);
    checkButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                    QStringLiteral("Проверить"));
    checkButton_->setObjectName(QStringLiteral("checkButton"));
    connect(checkButton_, &QAbstractButton::clicked, this, [this] { guarded(check()); });
    // Made without a label; renderToolbar gives it one with the number of updates.
    updateAllButton_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("system_update"), QString());
    updateAllButton_->setObjectName(QStringLiteral("updateAllButton"));
    connect(updateAllButton_, &QAbstractButton::clicked, this, [this] { guarded(updateAll()); });
    return new PageToolbar(badge_, {search_, checkButton_, updateAllButton_});
}

void ApplicationUpdaterPage::render() {
    const ApplicationUpdaterState& state = session_->state();
    renderToolbar();
    banner_->showMessage(state.errorMessage);
    homebrew_->render(state);
    updateCenter_->render(state);
}

void ApplicationUpdaterPage::renderToolbar() {
    const ApplicationUpdaterState& state = session_->state();
    // A running check comes before the result of an earlier one. With no check running, the badge
    // names the source of the last result, or says that there is none.
    badge_->setSource(state.scanning       ? QStringLiteral("pending")
                      : state.updateCenter ? state.updateCenter->source
                                           : QStringLiteral("unavailable"),
                      true);
    // Three planned updates give "Обновить всё (3)". With none the button reads 0 and is disabled,
    // as it is while an update runs.
    const int count = state.updateAllPlan().count();
    updateAllButton_->setLabel(ComposedText(QStringLiteral("Обновить всё ("))
                                   .addValue(QString::number(count) + QStringLiteral(")")));
    updateAllButton_->setEnabled(count > 0 && !state.updating);
    // The running check shows on the button too, however quickly its answer comes.
    checkButton_->setLabel(
        ComposedText(state.scanning ? QStringLiteral("Проверка…") : QStringLiteral("Проверить")));
    checkButton_->setBusy(state.scanning);
    checkButton_->setEnabled(!state.scanning && !state.updating);
    // Text that is already the same is left alone: setting it again would move the cursor to the
    // end while the user types in the middle.
    if (search_->text() != state.searchText) search_->setText(state.searchText);
}

// Waits for ACTION and gets its failure as a text, or nothing when it ended well. The failure is
// shown only if the page still exists by then.
QCoro::Task<> ApplicationUpdaterPage::guarded(QCoro::Task<> action) {
    const QPointer<ApplicationUpdaterPage> alive(this);
    const std::optional<QString> failure = co_await failureOf(std::move(action));
    // A failure no flow expected still leaves the page usable.
    if (failure && alive) session_->showFailure(*failure);
}

#include "ui/pages/applications/application_updater_page.h"

#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "ui/components/action_button.h"
#include "ui/components/composed_text.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/split_page_content.h"
#include "ui/pages/applications/application_page_parts.h"
#include "ui/pages/applications/application_updater_views.h"

namespace {

// The outcome of a request whose failure the check passes over. SERVICE is
// held until the request ends, even when the check that started it does not wait.
template <typename Result>
QCoro::Task<std::optional<Result>> unlessFailed(
    [[maybe_unused]] std::shared_ptr<const ApplicationService> service, QCoro::Task<Result> request) {
    try {
        co_return co_await std::move(request);
    } catch (const ApplicationServiceException&) {
        co_return std::nullopt;
    }
}

}  // namespace

ProgressTicker timerTicker(std::chrono::milliseconds interval) {
    return [interval](std::function<void()> onTick) -> std::unique_ptr<QObject> {
        auto timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(onTick));
        timer->start(interval);
        return timer;
    };
}

RetryPause timerPause() {
    return [](std::chrono::milliseconds duration) -> QCoro::Task<> { co_await QCoro::sleepFor(duration); };
}

ApplicationUpdaterPage::ApplicationUpdaterPage(std::shared_ptr<const ApplicationService> service,
                                               DialogPresenter presenter, ApplicationUpdaterTiming timing,
                                               QWidget* parent)
    : QWidget(parent),
      service_(std::move(service)),
      presenter_(std::move(presenter)),
      timing_(std::move(timing)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("applicationUpdaterPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
    layout_->addWidget(toolbar());
    render();
}

void ApplicationUpdaterPage::start() { guarded(check()); }

void ApplicationUpdaterPage::showState(ApplicationUpdaterState state) {
    state_ = std::move(state);
    render();
}

QWidget* ApplicationUpdaterPage::toolbar() {
    badge_ = new SourceBadge(QStringLiteral("pending"), true);
    search_ = applicationSearchField();
    connect(search_, &QLineEdit::textChanged, this, &ApplicationUpdaterPage::setSearchText);
    checkButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                    QStringLiteral("Проверить"));
    checkButton_->setObjectName(QStringLiteral("checkButton"));
    connect(checkButton_, &QAbstractButton::clicked, this, [this] { guarded(check()); });
    updateAllButton_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("system_update"), QString());
    updateAllButton_->setObjectName(QStringLiteral("updateAllButton"));
    connect(updateAllButton_, &QAbstractButton::clicked, this, [this] { guarded(updateAll()); });
    return new PageToolbar(badge_, {search_, checkButton_, updateAllButton_});
}

void ApplicationUpdaterPage::updateToolbar() {
    badge_->setSource(state_.scanning       ? QStringLiteral("pending")
                      : state_.updateCenter ? state_.updateCenter->source
                                            : QStringLiteral("unavailable"),
                      true);
    const int count = state_.updateAllPlan().count();
    updateAllButton_->setLabel(ComposedText(QStringLiteral("Обновить всё ("))
                                   .addValue(QString::number(count) + QStringLiteral(")")));
    updateAllButton_->setEnabled(count > 0 && !state_.updating);
    checkButton_->setEnabled(!state_.scanning && !state_.updating);
    if (search_->text() != state_.searchText) search_->setText(state_.searchText);
}

void ApplicationUpdaterPage::render() {
    updateToolbar();
    const int listScroll = scrollValue(listScroll_);
    const int caskScroll = scrollValue(caskScroll_);
    const QPointer<ApplicationUpdaterPage> alive(this);
    ApplicationUpdaterViewActions actions;
    actions.update = [alive](const UpdateCenterApplication& item) {
        if (alive) alive->guarded(alive->updateApplication(item));
    };
    actions.updateCask = [alive](const ApplicationUpdate& update) {
        if (alive) alive->guarded(alive->updateCask(update));
    };
    actions.openAppStore = [alive] {
        if (alive) alive->guarded(alive->openAppStore());
    };

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (state_.errorMessage) column->addWidget(applicationErrorBanner(*state_.errorMessage, body));
    QScrollArea* scroll = nullptr;
    if (QWidget* casks = homebrewCard(state_, actions, scroll)) column->addWidget(casks);
    caskScroll_ = scroll;
    CheckProgressPanel* progress = nullptr;
    column->addWidget(updateCenterCard(state_, actions, progress, scroll), 1);
    progressPanel_ = progress;
    listScroll_ = scroll;
    restoreScroll(listScroll_, listScroll);
    restoreScroll(caskScroll_, caskScroll);
    swapPageContent(layout_, body_, body);
    layout_->setStretchFactor(body_, 1);
}

void ApplicationUpdaterPage::tick() {
    if (!state_.scanning) return;
    state_.advanceCheck();
    if (progressPanel_) {
        progressPanel_->showProgress(state_.progress, state_.stageText);
    } else {
        render();
    }
}

void ApplicationUpdaterPage::setSearchText(const QString& text) {
    if (state_.searchText == text) return;
    state_.searchText = text;
    render();
}

QCoro::Task<> ApplicationUpdaterPage::guarded(QCoro::Task<> action) {
    const QPointer<ApplicationUpdaterPage> alive(this);
    try {
        co_await std::move(action);
    } catch (const std::exception& failure) {
        // A failure no flow expected still leaves the page usable.
        if (!alive) co_return;
        state_.scanning = false;
        state_.updating = false;
        state_.openingStore = false;
        state_.errorMessage = QString::fromUtf8(failure.what());
        render();
    }
}

QCoro::Task<> ApplicationUpdaterPage::check() {
    const QPointer<ApplicationUpdaterPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    state_.beginCheck();
    render();
    // The ticking ends with this check, whether or not the page is still there.
    const std::unique_ptr<QObject> ticker = timing_.ticker([alive] {
        if (alive) alive->tick();
    });
    QCoro::Task<std::optional<ApplicationUpdateScan>> homebrew =
        unlessFailed(service, service->scanApplicationUpdates());
    QCoro::Task<std::optional<AppUpdateSourceInspectionScan>> sources =
        unlessFailed(service, service->inspectAppUpdateSources());
    std::optional<UpdateCenterScan> updateCenter;
    std::optional<QString> failure;
    try {
        updateCenter = co_await service->checkUpdateCenter();
    } catch (const ApplicationServiceException& refused) {
        failure = refused.message();
    }
    std::optional<ApplicationUpdateScan> casks = co_await std::move(homebrew);
    // Only the service's journal keeps the inspection.
    co_await std::move(sources);
    if (!alive) co_return;
    state_.homebrew = std::move(casks);
    if (updateCenter) state_.updateCenter = std::move(updateCenter);
    if (failure) state_.errorMessage = failure;
    state_.finishCheck();
    render();
}

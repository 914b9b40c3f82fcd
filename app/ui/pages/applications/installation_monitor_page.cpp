#include "ui/pages/applications/installation_monitor_page.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "bridge/coded_error.h"
#include "domain/applications/installation_monitor_service.h"
#include "ui/components/action_button.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/split_page_content.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/applications/installation_monitor_cards.h"

InstallationMonitorPage::InstallationMonitorPage(std::shared_ptr<const InstallationMonitorService> service,
                                                 std::chrono::milliseconds liveInterval, QWidget* parent)
    : QWidget(parent), service_(std::move(service)), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("installationMonitorPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    liveTimer_.setInterval(liveInterval);
    connect(&liveTimer_, &QTimer::timeout, this, [this] {
        if (!state_.busy) check();
    });
    render();
}

void InstallationMonitorPage::start() { open(); }

void InstallationMonitorPage::showState(InstallationMonitorPageState state) {
    state_ = std::move(state);
    render();
}

QCoro::Task<> InstallationMonitorPage::open() {
    const QPointer<InstallationMonitorPage> alive(this);
    // Held for the call: the page may close meanwhile.
    const std::shared_ptr<const InstallationMonitorService> service = service_;
    const bool baseline = co_await service->hasBaseline();
    if (!alive) co_return;
    if (baseline) {
        co_await check();
        co_return;
    }
    state_.busy = false;
    render();
}

QCoro::Task<> InstallationMonitorPage::check() {
    // A running baseline or check is neither joined nor repeated.
    if (state_.busy && state_.result) co_return;
    co_await run(&InstallationMonitorService::check);
}

QCoro::Task<> InstallationMonitorPage::createBaseline() {
    co_await run(&InstallationMonitorService::createBaseline);
}

void InstallationMonitorPage::toggleLive() {
    if (state_.live) {
        liveTimer_.stop();
        state_.live = false;
        render();
        return;
    }
    liveTimer_.start();
    state_.live = true;
    render();
    check();
}

QCoro::Task<> InstallationMonitorPage::run(Operation operation) {
    state_.busy = true;
    state_.error.reset();
    render();
    const QPointer<InstallationMonitorPage> alive(this);
    // Held for the call: the page may close while the bridge runs or the file is written.
    const std::shared_ptr<const InstallationMonitorService> service = service_;
    try {
        QCoro::Task<InstallationMonitorResult> running = (service.get()->*operation)();
        InstallationMonitorResult result = co_await std::move(running);
        if (!alive) co_return;
        state_.result = std::move(result);
    } catch (const CodedError& failure) {
        if (!alive) co_return;
        state_.error = failure.message();
    }
    state_.busy = false;
    render();
}

void InstallationMonitorPage::render() {
    auto* next = new QWidget(this);
    auto* column = new QVBoxLayout(next);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(toolbar());
    auto* cards = new QWidget();
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    list->addWidget(installationMonitorStatusCard(state_));
    list->addWidget(installationChangesCard(state_.result));
    list->addStretch(1);
    column->addWidget(transparentScroll(cards), 1);
    swapPageContent(layout_, content_, next);
}

QWidget* InstallationMonitorPage::toolbar() {
    const bool hasResult = state_.result.has_value();
    baselineButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("bookmark"),
                                       QStringLiteral("Новая исходная точка"));
    baselineButton_->setObjectName(QStringLiteral("monitorBaseline"));
    baselineButton_->setEnabled(!state_.busy);
    connect(baselineButton_, &ActionButton::clicked, this, [this] { createBaseline(); });
    checkButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("compare"),
                                    QStringLiteral("Проверить изменения"));
    checkButton_->setObjectName(QStringLiteral("monitorCheck"));
    checkButton_->setEnabled(!state_.busy && hasResult);
    connect(checkButton_, &ActionButton::clicked, this, [this] { check(); });
    liveButton_ = new ActionButton(ActionButton::Kind::Filled,
                                   state_.live ? QStringLiteral("stop") : QStringLiteral("radar"),
                                   state_.live ? QStringLiteral("Остановить") : QStringLiteral("Наблюдать"));
    liveButton_->setObjectName(QStringLiteral("monitorLive"));
    liveButton_->setEnabled(hasResult);
    connect(liveButton_, &ActionButton::clicked, this, [this] { toggleLive(); });
    return new PageToolbar(new SourceBadge(QStringLiteral("core"), true),
                           {baselineButton_, checkButton_, liveButton_});
}

/*
 * Lays out the installation monitor page, a toolbar above a scrolling column with the status and
 * changes cards, and ties it to its session. A button click calls the session, and the session's
 * changed signal leads back to render(), which reads the whole state and updates buttons and cards
 * together. The click handlers therefore touch no widget themselves. Building the page draws the
 * session's current state; start() is what opens the session.
 */
#include "ui/pages/applications/installation_monitor_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/action_button.h"
#include "ui/components/box_layouts.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/applications/installation_monitor_cards.h"

InstallationMonitorPage::InstallationMonitorPage(std::shared_ptr<const InstallationMonitorService> service,
                                                 std::chrono::milliseconds liveInterval, QWidget* parent)
    : QWidget(parent), session_(new InstallationMonitorSession(std::move(service), liveInterval, this)) {
    setObjectName(QStringLiteral("installationMonitorPage"));
    auto* layout = columnLayout(this, 14);
    // The toolbar creates the three buttons that render() dereferences, so it must be built before
    // the first render() below.
    layout->addWidget(buildToolbar());
    auto* cards = new QWidget();
    auto* list = columnLayout(cards, 12);
    statusCard_ = new InstallationStatusCard(cards);
    list->addWidget(statusCard_);
    changesCard_ = new InstallationChangesCard(cards);
    list->addWidget(changesCard_);
    list->addStretch(1);
    QScrollArea* scroll = transparentScroll(cards);
    scroll->setObjectName(QStringLiteral("monitorScroll"));
    layout->addWidget(scroll, 1);
    // Connected once all the widgets exist, because render() uses every one of them without a null
    // check. The direct call that follows draws the initial state, for which no signal has to
    // arrive.
    connect(session_, &InstallationMonitorSession::changed, this, &InstallationMonitorPage::render);
    render();
}

void InstallationMonitorPage::start() { session_->open(); }

QWidget* InstallationMonitorPage::buildToolbar() {
    baselineButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("bookmark"),
                                       QStringLiteral("Новая исходная точка"));
    baselineButton_->setObjectName(QStringLiteral("monitorBaseline"));
    // The session is the context object, so the connection ends with it. The lambda calls
    // createBaseline() without passing on the checked flag of the click.
    connect(baselineButton_, &ActionButton::clicked, session_, [this] { session_->createBaseline(); });
    checkButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("compare"),
                                    QStringLiteral("Проверить изменения"));
    checkButton_->setObjectName(QStringLiteral("monitorCheck"));
    connect(checkButton_, &ActionButton::clicked, session_, [this] { session_->check(); });
    liveButton_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("radar"), QStringLiteral("Наблюдать"));
    liveButton_->setObjectName(QStringLiteral("monitorLive"));
    connect(liveButton_, &ActionButton::clicked, session_, &InstallationMonitorSession::toggleLive);
    return new PageToolbar(new SourceBadge(QStringLiteral("core"), true),
                           {baselineButton_, checkButton_, liveButton_});
}

void InstallationMonitorPage::render() {
    const InstallationMonitorPageState& state = session_->state();
    const bool hasResult = state.result.has_value();
    baselineButton_->setEnabled(!state.busy);
    // A check compares against an earlier result, so it needs one as well as an idle session.
    checkButton_->setEnabled(!state.busy && hasResult);
    liveButton_->setIconName(state.live ? QStringLiteral("stop") : QStringLiteral("radar"));
    liveButton_->setLabel(
        ComposedText(state.live ? QStringLiteral("Остановить") : QStringLiteral("Наблюдать")));
    // Busy is left out on purpose here: watching can be stopped while a check is still running.
    liveButton_->setEnabled(hasResult);
    statusCard_->render(state);
    changesCard_->render(state.result);
}

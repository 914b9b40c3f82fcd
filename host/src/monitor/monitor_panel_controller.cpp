/*
 * Builds the monitor panel's dark content, asks the application for figures and spreads each
 * answer over the cards. While the content is shown a timer drives refresh(); the request runs as
 * a coroutine through the installed requester, and its answer passes through apply() to render(),
 * which fills the cards with the labels pushed last. A memory release ends in the same steps,
 * since its answer is read as a snapshot too. A suggestion is kept as pending state beside the
 * notice, and a press turns that state into a signal; opening windows and emptying the Trash are
 * left to the receivers.
 */
#include "monitor/monitor_panel_controller.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QSize>
#include <QVBoxLayout>

#include "closure_button.h"
#include "monitor/monitor_format.h"
#include "monitor/monitor_metric_view.h"
#include "monitor/monitor_notice_view.h"
#include "monitor/monitor_snapshot_rendering.h"
#include "monitor/monitor_status_view.h"
#include "monitor/monitor_text_label.h"
#include "monitor/monitor_value_readers.h"
#include "ui/components/app_theme.h"

namespace {

constexpr std::chrono::seconds kMemoryFeedbackDuration{8};
const QString kHeaderImage = QStringLiteral(":/brand/app-icon.svg");

const QColor kDiskAccent(10, 132, 255);
const QColor kMemoryAccent(191, 90, 242);
const QColor kBatteryAccent(48, 209, 88);
const QColor kTrashAccent(255, 159, 10);
const QColor kCpuAccent(255, 69, 58);
const QColor kNetworkAccent(100, 210, 255);

// The inset and the spacing feed both the layouts and the card width below, so the two stay in
// step. At a panel width of 400 a card would be (400 - 24 - 8) / 2 = 184 wide.
constexpr int kSideInset = 12;
constexpr int kCardSpacing = 8;
// Two cards side by side fill the panel's fixed width. A card of fixed size
// keeps a changed figure from laying out the rows and the panel around it.
constexpr QSize kCardSize((MonitorPanelController::kWidth - 2 * kSideInset - kCardSpacing) / 2, 124);

// The panel is dark whatever the desktop's appearance; its buttons are the
// application's, in its dark theme's colours.
QPalette darkPalette(QPalette palette) {
    const AppTheme theme = AppTheme::dark();
    palette.setColor(QPalette::Window, MonitorPanelController::background());
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Button, theme.surface);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Mid, theme.divider);
    palette.setColor(QPalette::Highlight, theme.primary);
    palette.setColor(QPalette::Base, QColor(14, 28, 44));
    palette.setColor(QPalette::Text, Qt::white);
    // Has to follow the general ButtonText above, which sets the colour for every state and would
    // overwrite this one.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    return palette;
}

// Both cards arrive without a parent; the holder's layout makes them the holder's children, and
// the caller's layout then takes the holder.
QWidget* row(QWidget* first, QWidget* second) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kCardSpacing);
    layout->addWidget(first, 1, Qt::AlignTop);
    layout->addWidget(second, 1, Qt::AlignTop);
    return holder;
}

MonitorMetricView* metricCard(const QColor& accent) {
    auto* card = new MonitorMetricView(accent);
    card->setFixedSize(kCardSize);
    return card;
}

}  // namespace

// The child widgets are created without a parent and get one only when loadView() puts them into
// layouts, so that call belongs in the constructor. Button titles are built-in texts until
// setStrings() replaces them.
MonitorPanelController::MonitorPanelController(std::unique_ptr<RepeatingTimer> timer, WallClock clock,
                                               QWidget* parent)
    : QWidget(parent),
      timer_(std::move(timer)),
      clock_(std::move(clock)),
      notice_(new MonitorNoticeView),
      status_(new MonitorStatusView),
      disk_(metricCard(kDiskAccent)),
      memory_(metricCard(kMemoryAccent)),
      battery_(metricCard(kBatteryAccent)),
      trash_(metricCard(kTrashAccent)),
      cpu_(metricCard(kCpuAccent)),
      network_(metricCard(kNetworkAccent)),
      refreshButton_(new ClosureButton(QStringLiteral("↻"))),
      openMainButton_(new ClosureButton(QStringLiteral("Открыть"))),             // no-translation
      openCleanupButton_(new ClosureButton(QStringLiteral("Открыть очистку"))),  // no-translation
      settingsButton_(new ClosureButton(QStringLiteral("Настройки"))) {          // no-translation
    loadView();
}

MonitorPanelController::~MonitorPanelController() = default;

void MonitorPanelController::loadView() {
    setPalette(darkPalette(palette()));
    setAutoFillBackground(true);
    resize(kWidth, kCompactHeight);

    notice_->setFixedHeight(86);
    // Hidden explicitly, because a child that was never hidden would appear together with the
    // panel.
    notice_->hide();
    notice_->onAction = [this] { performNoticeAction(); };
    status_->setFixedHeight(70);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kSideInset, 10, kSideInset, 10);
    stack->setSpacing(8);
    stack->addWidget(makeHeader());
    stack->addWidget(notice_);
    stack->addWidget(status_);
    stack->addWidget(row(disk_, memory_));
    stack->addWidget(row(battery_, trash_));
    stack->addWidget(row(cpu_, network_));
    stack->addWidget(makeFooter());
    // Takes up spare height, so the rows keep to the top when the panel is taller than they need.
    stack->addStretch();

    // No labels have been pushed yet, so these two show the built-in titles.
    showReadyMemoryAction();
    showReadyTrashAction();
}

QWidget* MonitorPanelController::makeHeader() {
    auto* header = new QWidget;
    header->setFixedHeight(44);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(9);
    // Without the image resource the header starts with the names and leaves no gap.
    if (QFile::exists(kHeaderImage)) {
        auto* image = new QLabel;
        image->setPixmap(QIcon(kHeaderImage).pixmap(34, 34));
        image->setFixedSize(34, 34);
        layout->addWidget(image, 0, Qt::AlignVCenter);
    }
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(monitor::label(QStringLiteral("Kalvor"), 17, QFont::DemiBold));
    names->addWidget(monitor::label(QStringLiteral("C L E A N E R"), 8, QFont::Medium));
    layout->addLayout(names);
    layout->addStretch();
    refreshButton_->setFlat(true);
    monitor::styleButton(refreshButton_, 20, QFont::Normal);
    refreshButton_->onPress = [this] { refresh(); };
    layout->addWidget(refreshButton_, 0, Qt::AlignVCenter);
    openMainButton_->onPress = [this] { emit openMainRequested(); };
    layout->addWidget(openMainButton_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* MonitorPanelController::makeFooter() {
    auto* footer = new QWidget;
    footer->setFixedHeight(42);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    openCleanupButton_->onPress = [this] { emit openCleanupRequested(); };
    settingsButton_->onPress = [this] { emit openSettingsRequested(); };
    // The main action, filled with the accent as the application's main buttons are.
    QPalette filled = openCleanupButton_->palette();
    filled.setColor(QPalette::Button, AppTheme::dark().primary);
    filled.setColor(QPalette::ButtonText, MonitorPanelController::background());
    filled.setColor(QPalette::Mid, AppTheme::dark().primary);
    openCleanupButton_->setPalette(filled);
    // 17 to 10 keeps the cleanup button at least 1.7 times as wide.
    layout->addWidget(openCleanupButton_, 17);
    layout->addWidget(settingsButton_, 10);
    return footer;
}

// Reads the labels at the moment of the call. A text already set on a widget does not follow a
// later push, which is why setStrings() sets the fixed ones again.
QString MonitorPanelController::label(const QString& key) const { return monitorLabel(strings_, key); }

void MonitorPanelController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    // The first tick comes only after an interval, hence the direct refresh before it. The
    // callback may hold this because the timer is owned here and is stopped on hiding.
    timer_->start(kRefreshInterval, [this] { refresh(); });
}

void MonitorPanelController::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

// Starts a snapshot request. The flag and the disabled button last until snapshotArrived(), which
// clears them for a failed answer too. Opening the panel asks twice, once from the show event and
// once from the window, and the second call is dropped here.
void MonitorPanelController::refresh() {
    // The only guard: a tick, a click or a call while a request is outstanding
    // is dropped, never queued.
    if (refreshing_ || !requester_) return;
    refreshing_ = true;
    refreshButton_->setEnabled(false);
    requestSnapshot();
}

// The requester is used before the first suspension and no member is touched afterwards, so this
// may finish after the controller is gone. The method name is taken by value to live in the
// coroutine's own frame.
QCoro::Task<MonitorAnswer> MonitorPanelController::ask(QString method) {
    QCoro::Task<MonitorAnswer> request = requester_(std::move(method));
    MonitorAnswer answer = co_await std::move(request);
    // Never handled inside the call that delivers it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // The zero-length sleep above resumes from the event loop, so callers of ask() can rely on
    // their own call having returned before the answer is handled.
    co_return answer;
}

QCoro::Task<> MonitorPanelController::requestSnapshot() {
    // The controller may be destroyed while the answer is awaited; the guarded pointer then reads
    // null and the answer is discarded.
    const QPointer<MonitorPanelController> self(this);
    const QString method = QStringLiteral("getMonitorSnapshot");
    MonitorAnswer answer = co_await ask(method);
    if (self) snapshotArrived(std::move(answer));
}

QCoro::Task<> MonitorPanelController::requestMemoryRelease() {
    const QPointer<MonitorPanelController> self(this);
    const QString method = QStringLiteral("releaseMemory");
    MonitorAnswer answer = co_await ask(method);
    if (self) memoryReleased(std::move(answer));
}

void MonitorPanelController::snapshotArrived(MonitorAnswer answer) {
    // Cleared before the answer is looked at, for success and failure alike; left set, it would
    // make refresh() drop every later call.
    refreshing_ = false;
    refreshButton_->setEnabled(true);
    if (answer) {
        apply(*answer);
    } else {
        showDataUnavailable();
    }
}

// Changes the status line only; the cards keep the figures they last showed.
void MonitorPanelController::showDataUnavailable() {
    status_->titleLabel()->setText(QStringLiteral("!  ") + status_->attentionTitle);
    status_->detailLabel()->setText(label(QStringLiteral("system_data_unavailable")));
}

void MonitorPanelController::apply(const QVariantMap& snapshot) {
    // A snapshot without figures is no news of a healthy system: the cards, and
    // the counters the next rates are measured from, stay as they were.
    if (monitor::isUnavailableSnapshot(snapshot)) {
        showDataUnavailable();
    } else {
        render(monitor::readSnapshot(snapshot));
    }
    // Hides a notice that no pending suggestion backs any more. When it is hidden already, the
    // call does nothing.
    if (!trashSuggestion_ && !suggestionAction_) setNoticeVisible(false);
}

void MonitorPanelController::render(const monitor::SnapshotReading& reading) {
    const bool healthy = monitor::isHealthy(reading);
    status_->update(healthy,
                    label(healthy ? QStringLiteral("system_normal") : QStringLiteral("system_attention")));
    monitor::fillCard(*disk_, monitor::diskFigures(reading, strings_));
    monitor::fillCard(*memory_, monitor::memoryFigures(reading, strings_, currentReleaseResult()));
    monitor::fillCard(*battery_, monitor::batteryFigures(reading, strings_));
    monitor::fillCard(*trash_, monitor::trashFigures(reading, strings_));
    monitor::fillCard(*cpu_, monitor::cpuFigures(reading, strings_));
    // The rates compare the counters of the last snapshot with the new ones, so the stored reading
    // may be replaced only after this line. Swapped, a reading would be compared with itself.
    const monitor::NetworkRates rates = monitor::networkRates(previousNetwork_, reading.network);
    previousNetwork_ = reading.network;
    monitor::fillCard(*network_, monitor::networkFigures(reading, rates, strings_));
}

// Gives the release text while it is current and forgets it once its time is reached. Expiry is
// checked only here, so an old text leaves the card at the next render and not at the exact
// second.
std::optional<QString> MonitorPanelController::currentReleaseResult() {
    if (!memoryFeedback_) return std::nullopt;
    if (memoryFeedback_->until > clock_()) return memoryFeedback_->text;
    memoryFeedback_.reset();
    return std::nullopt;
}

void MonitorPanelController::setStrings(const MonitorStrings& strings) {
    // Comes first, because label() and the text settings below read this member.
    strings_ = strings;
    monitor::setTextSettings(monitor::textSettingsFor(strings_));
    status_->normalTitle = label(QStringLiteral("control_normal"));
    status_->attentionTitle = label(QStringLiteral("control_attention"));
    // The status line reads as before the first snapshot until the next one.
    status_->titleLabel()->setText(label(QStringLiteral("control_heading")));
    status_->detailLabel()->setText(label(QStringLiteral("control_loading")));
    openMainButton_->setText(label(QStringLiteral("open_main")));
    openCleanupButton_->setText(label(QStringLiteral("open_cleanup")));
    settingsButton_->setText(label(QStringLiteral("settings")));
    // Also ends a busy state that was showing.
    showReadyMemoryAction();
    showReadyTrashAction();
    // The cards take the new language when the next answer is rendered. If a request is
    // outstanding this call is dropped, but that answer is rendered with the new labels anyway.
    refresh();
}

void MonitorPanelController::showReadyMemoryAction() {
    memory_->setAction(label(QStringLiteral("release")), true, [this] { releaseMemory(); });
}

void MonitorPanelController::showReadyTrashAction() {
    trash_->setAction(label(QStringLiteral("clean")), true, [this] { emit emptyTrashRequested(); });
}

// Signals a new height only on a real change, so one suggestion replacing another does not resize
// the panel. The state is stored before the signal, and a receiver sees the new value.
void MonitorPanelController::setNoticeVisible(bool visible) {
    if (visible == noticeVisible_) return;
    noticeVisible_ = visible;
    notice_->setVisible(visible);
    emit preferredHeightChanged(preferredHeight());
}

void MonitorPanelController::clearSuggestion() {
    trashSuggestion_.reset();
    suggestionAction_.reset();
    setNoticeVisible(false);
}

void MonitorPanelController::showNotice(const QString& title, const QString& text,
                                        const QString& buttonTitle) {
    notice_->titleLabel()->setText(title);
    notice_->detailLabel()->setText(text);
    notice_->button()->setText(buttonTitle);
    setNoticeVisible(true);
}

// The text names what was added and the button what the Trash holds in all: with 1,536 bytes added
// and 5,632 in total they read 1.5 and 5.5 kilobytes.
void MonitorPanelController::setTrashSuggestion(qint64 addedBytes, qint64 totalBytes) {
    trashSuggestion_ = PendingTrashSuggestion{addedBytes, totalBytes};
    suggestionAction_ = QStringLiteral("trash");
    showNotice(label(QStringLiteral("space_can_be_freed")),
               label(QStringLiteral("trash_added")) + u' ' + monitor::formatBytes(addedBytes) +
                   QStringLiteral(". ") + label(QStringLiteral("clean_now")),
               label(QStringLiteral("release")) + u' ' + monitor::formatBytes(totalBytes));
}

void MonitorPanelController::setSystemSuggestion(const QString& title, const QString& message,
                                                 const QString& action) {
    // A press checks for a pending Trash suggestion first; one left here would make this notice's
    // button ask to empty the Trash.
    trashSuggestion_.reset();
    const bool cleanup = action == QStringLiteral("cleanup");
    // Any action other than "cleanup" is stored as "main" and opens the main window.
    suggestionAction_ = cleanup ? QStringLiteral("cleanup") : QStringLiteral("main");
    showNotice(title, message,
               label(cleanup ? QStringLiteral("open_cleanup") : QStringLiteral("open_application")));
}

// Rewrites a system suggestion that is on screen with the same action. It does not bring back one
// that was dismissed, nor replace a Trash suggestion.
void MonitorPanelController::updateSystemSuggestion(const QString& title, const QString& message,
                                                    const QString& action) {
    const bool shown = noticeVisible_ && !trashSuggestion_ && suggestionAction_ == action;
    if (shown) setSystemSuggestion(title, message, action);
}

void MonitorPanelController::performNoticeAction() {
    if (suggestionAction_ == QStringLiteral("trash") || trashSuggestion_) {
        // The suggestion stays until the Trash is emptied or another replaces it.
        emit emptyTrashRequested();
        return;
    }
    // Read before the reset below. The state is cleared and the notice hidden before the signal
    // goes out, so a suggestion set by a receiver is not wiped afterwards.
    const bool cleanup = suggestionAction_ == QStringLiteral("cleanup");
    suggestionAction_.reset();
    setNoticeVisible(false);
    if (cleanup) {
        emit openCleanupRequested();
    } else {
        emit openMainRequested();
    }
}

// Affects only the card's button; a Trash suggestion stays until clearSuggestion() or another
// suggestion ends it.
void MonitorPanelController::setTrashCleanupInProgress(bool busy) {
    if (busy) {
        trash_->setAction(label(QStringLiteral("cleaning")), false, nullptr);
    } else {
        showReadyTrashAction();
    }
}

void MonitorPanelController::releaseMemory() {
    // Disabled with no action, so a second release cannot be started from the card while one is
    // running.
    memory_->setAction(label(QStringLiteral("releasing")), false, nullptr);
    // Without a requester the action stays busy: the owner always installs one.
    if (requester_) requestMemoryRelease();
}

// Gives the button back first, so a failed release can be tried again; it leaves the figures and
// any earlier result text alone.
void MonitorPanelController::memoryReleased(MonitorAnswer answer) {
    showReadyMemoryAction();
    if (!answer) return;
    const qint64 released = monitor::int64(answer->value(QStringLiteral("released_bytes")));
    const QVariant message = answer->value(QStringLiteral("message"));
    QString text;
    // A message from the application wins over the host's own wording. Otherwise 0 or less reads
    // as released caches, and 1,572,864 bytes as 1.5 megabytes released.
    if (message.typeId() == QMetaType::QString) {
        text = message.toString();
    } else if (released <= 0) {
        text = label(QStringLiteral("cache_released"));
    } else {
        text = label(QStringLiteral("released")) + u' ' + monitor::formatBytes(released);
    }
    // Stored before apply(), whose render puts it on the memory card. A release answered at
    // 12:00:00 is shown by renders before 12:00:08.
    memoryFeedback_ = MemoryFeedback{text, clock_() + kMemoryFeedbackDuration};
    apply(*answer);
}

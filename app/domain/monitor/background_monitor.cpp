/*
 * Polls the machine's state on a timer and sends the host at most one hint per poll. A poll takes
 * a reading, either a recent one noted by another caller or a fresh one, asks the tracker whether
 * a hint is due and sends it over the channel. Polls started by restart() or the timer log their
 * failures, while a caller awaiting poll() gets the exception. The last system hint shown is kept
 * so that it can be sent again in another language.
 */
#include "domain/monitor/background_monitor.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>
#include <QtDebug>
#include <stdexcept>

#include "domain/monitor/inspection_client.h"
#include "l10n/translator.h"
#include "platform/method_channel.h"

namespace {

// The host's notice of a system hint in LANGUAGE.
QVariantMap noticeIn(const QString& language, const SystemSuggestion& suggestion) {
    return {
        {QStringLiteral("title"), Translator::compiledIn().translate(language, suggestion.title)},
        {QStringLiteral("message"), suggestion.sentenceIn(language)},
        {QStringLiteral("action"), suggestion.action},
    };
}

// Whether the host showed the hint. A host without the handler or the method is
// no failure, only no hint.
QCoro::Task<bool> deliver(MethodChannelEnd& host, QString method, QVariantMap argument) {
    // The method and argument are taken by value, so the coroutine frame owns them during the
    // wait.
    const ChannelReply reply = co_await host.invoke(method, argument);
    switch (reply.kind) {
        case ChannelReply::Kind::Value:
            co_return true;
        case ChannelReply::Kind::NoHandler:
        case ChannelReply::Kind::NotImplemented:
            co_return false;
        case ChannelReply::Kind::Error:
            break;
    }
    throw std::runtime_error(
        (method + QStringLiteral(" failed: ") + reply.errorCode + ' ' + reply.errorMessage).toStdString());
}

}  // namespace

// The tracker takes its clock from timing_, not from the parameter, which has been moved from by
// then. timing_ must therefore stay declared before suggestions_.
BackgroundMonitor::BackgroundMonitor(const InspectionClient& inspections, MethodChannelEnd& host,
                                     std::unique_ptr<QTimer>& timer, std::function<QString()> language,
                                     QObject* parent, MonitorPollTiming timing)
    : QObject(parent),
      inspections_(inspections),
      host_(host),
      timer_(timer),
      language_(std::move(language)),
      timing_(std::move(timing)),
      suggestions_(timing_.clock) {}

void BackgroundMonitor::restart(bool notifications) {
    // The slot belongs to the caller and may be empty. Dropping the timer does not end a poll that
    // is already waiting; the poll started below then returns at once.
    if (timer_) timer_->stop();
    timer_.reset();
    if (!notifications) return;
    startPoll();
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(timing_.interval);
    connect(timer_.get(), &QTimer::timeout, this, [this] { startPoll(); });
    timer_->start();
}

QCoro::Task<> BackgroundMonitor::startPoll() {
    try {
        co_await poll();
    } catch (const std::exception& failure) {
        // The timer keeps running; the next tick polls again.
        qWarning() << "Monitor poll failed:" << failure.what();
    }
}

void BackgroundMonitor::noteReading(const SystemMonitorSnapshot& snapshot) {
    notedReading_ = snapshot;
    notedAt_ = timing_.clock();
}

QCoro::Task<SystemMonitorSnapshot> BackgroundMonitor::reading() {
    // A negative age, possible when the wall clock is set back, rejects the noted reading. By
    // default one taken exactly 5 seconds ago still serves and one taken 6 seconds ago does not.
    const auto age = timing_.clock() - notedAt_;
    if (notedReading_ && age >= decltype(age)::zero() && age <= timing_.sharedReadingAge) {
        co_return *notedReading_;
    }
    co_return co_await inspections_.inspectSystemMonitor();
}

QCoro::Task<> BackgroundMonitor::poll() {
    if (pollRunning_) co_return;
    pollRunning_ = true;
    const QPointer<BackgroundMonitor> alive(this);
    // Runs on every way out, exceptions included; without it one failed poll would block all later
    // ones. It holds a QPointer because the monitor may be gone by then.
    const auto finished = qScopeGuard([alive] {
        if (alive) alive->pollRunning_ = false;
    });

    const SystemMonitorSnapshot snapshot = co_await reading();
    // Without a real reading the tracker is not asked about any hint.
    if (!alive || snapshot.source == u"unavailable") co_return;

    if (suggestions_.takeTrashSuggestion(snapshot.trashBytes)) {
        const QVariantMap sizes{{QStringLiteral("added_bytes"), snapshot.trashBytes},
                                {QStringLiteral("trash_bytes"), snapshot.trashBytes}};
        const bool shown = co_await deliver(host_, QStringLiteral("showTrashSuggestion"), sizes);
        if (!alive) co_return;
        if (shown) {
            // The Trash hint is now the latest one shown, so a language change must not send an
            // older system hint again.
            shownSuggestion_.reset();
            co_return;
        }
    }
    // A Trash hint that was not due or not shown leads here. The first system hint shown ends the
    // poll, and those after it are not offered to the tracker this time.
    for (const SystemSuggestion& suggestion : systemSuggestions(snapshot)) {
        const bool shown = co_await considerSystemSuggestion(suggestion);
        if (!alive || shown) co_return;
    }
}

QCoro::Task<bool> BackgroundMonitor::considerSystemSuggestion(const SystemSuggestion& suggestion) {
    // Composed before the wait, so the words are in the language set when the hint was considered.
    const QVariantMap notice = noticeIn(language_(), suggestion);
    if (!suggestions_.takeSystemSuggestion(suggestion.key, suggestion.condition, suggestion.pollsInARow)) {
        co_return false;
    }
    const QPointer<BackgroundMonitor> alive(this);
    const bool shown = co_await deliver(host_, QStringLiteral("showSystemSuggestion"), notice);
    // The reference is still valid after the wait, since the list it points into lives in the
    // suspended frame of poll(). A hint the host did not show is not remembered.
    if (alive && shown) shownSuggestion_ = suggestion;
    co_return shown;
}

QCoro::Task<> BackgroundMonitor::retranslateShownSuggestion() {
    if (!shownSuggestion_) co_return;
    const QVariantMap notice = noticeIn(language_(), *shownSuggestion_);
    try {
        // The reply is not used: a host that cannot update the notice is treated like one that
        // did.
        co_await deliver(host_, QStringLiteral("updateSystemSuggestion"), notice);
    } catch (const std::exception& failure) {
        // The notice keeps its words; nothing else depends on it.
        qWarning() << "Monitor notice update failed:" << failure.what();
    }
}

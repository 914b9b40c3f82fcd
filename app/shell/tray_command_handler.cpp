/*
 * Turns method names arriving from the tray host into actions on the shell or calls over the
 * bridge, and builds the answers. Page commands act at once and answer null, while the snapshot,
 * Trash and memory requests await a reading and answer a map. The shell is held weakly and tested
 * again after an await, since it can go while a request runs. Messages are worded here in the
 * settings' language.
 */
#include "shell/tray_command_handler.h"

#include <QCoro/QCoroTimer>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "bridge/bridge_answer.h"
#include "bridge/cleanup_failures.h"
#include "domain/monitor/background_monitor.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "platform/allocator_relief.h"
#include "platform/channel_json.h"
#include "shell/bridge_clients.h"
#include "shell/kalvor_ravirov.h"
#include "shell/page_table.h"

namespace {

// A reading the host can always show: a bridge that answers nothing usable
// gives the empty reading.
QCoro::Task<SystemMonitorSnapshot> monitorReading(const BridgeClients& clients) {
    // Only a malformed answer is replaced by the empty reading; other exceptions from the bridge
    // pass on to the caller.
    std::optional<SystemMonitorSnapshot> snapshot;
    try {
        snapshot = co_await clients.inspections.inspectSystemMonitor();
    } catch (const MalformedBridgeAnswer&) {
        snapshot = SystemMonitorSnapshot::unavailable();
    }
    co_return *snapshot;
}

// Callers insert their own entries into this map, beside the reading's keys; an equal key would be
// overwritten.
QVariantMap snapshotMap(const SystemMonitorSnapshot& snapshot) {
    return channelValueOfJson(snapshot.toJson()).toMap();
}

// Whole bytes of a real number: the fraction dropped, out-of-range values held
// at the limits of the channel's integers.
qint64 wholeBytes(double value) {
    // NaN fails every comparison below and cannot be cast to an integer, so it is handled first.
    if (std::isnan(value)) return 0;
    constexpr double limit = static_cast<double>(std::numeric_limits<qint64>::max());
    // As a double the limit rounds up to 2^63, one more than qint64 holds, so equality must be
    // caught too. For example 1536.9 gives 1536, and 1e19 gives the maximum.
    if (value >= limit) return std::numeric_limits<qint64>::max();
    if (value <= -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

// What the host says it returned to the system. A host without the handler,
// or an answer without a figure, released nothing known.
qint64 releasedBytesOf(const ChannelReply& reply) {
    switch (reply.kind) {
        case ChannelReply::Kind::NoHandler:
        case ChannelReply::Kind::NotImplemented:
            return 0;
        case ChannelReply::Kind::Error:
            throw std::runtime_error(
                ("releaseOwnMemory failed: " + reply.errorCode + ' ' + reply.errorMessage).toStdString());
        case ChannelReply::Kind::Value:
            break;
    }
    if (reply.value.typeId() != QMetaType::QVariantMap) return 0;
    const QVariant released = reply.value.toMap().value(QStringLiteral("released_bytes"));
    // A missing key reads as an invalid QVariant, which is UnknownType here and counts as zero.
    // Only LongLong and Double pass as numbers; a 32-bit Int would reach the default branch and
    // throw.
    switch (released.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return 0;
        case QMetaType::LongLong:
            return released.toLongLong();
        case QMetaType::Double:
            return wholeBytes(released.toDouble());
        default:
            throw std::runtime_error("releaseOwnMemory answered released_bytes that is no number");
    }
}

}  // namespace

// The bridge clients and the host's channel end are kept by reference, so both must outlive this
// handler and its copies.
TrayCommandHandler::TrayCommandHandler(KalvorRavirov* shell, const BridgeClients& clients,
                                       MethodChannelEnd& host, std::chrono::milliseconds releaseSettleTime)
    : shell_(shell), clients_(clients), host_(host), releaseSettleTime_(releaseSettleTime) {}

ChannelHandler TrayCommandHandler::channelHandler() const {
    // The channel keeps the handler alive while each call runs.
    return [handler = *this](QString method, QVariant argument) {
        return handler.handle(std::move(method), std::move(argument));
    };
}

// Takes its arguments by value because they must survive the awaits below.
QCoro::Task<ChannelReply> TrayCommandHandler::handle(QString method, QVariant argument) const {
    Q_UNUSED(argument);
    if (shell_ == nullptr) co_return ChannelReply::success();
    if (method == u"quickClean") {
        // Only opens the page; no cleaning is started from here.
        shell_->selectPage(Page::Cleanup);
    } else if (method == u"settings") {
        shell_->selectPage(Page::Settings);
    } else if (method == u"quickScan") {
        // The page is opened as it is; a check already shown is not started again.
        shell_->selectPage(Page::SystemScan);
    } else if (method == u"about") {
        shell_->selectPage(Page::About);
    } else if (method == u"diskInventoryChanged") {
        shell_->raiseDiskInventoryRevision();
    } else if (method == u"getMonitorSnapshot") {
        // The shell can be deleted while the reading is awaited, hence the second test before the
        // monitor gets it. The host is answered either way.
        const SystemMonitorSnapshot snapshot = co_await monitorReading(clients_);
        // The background poll takes the panel's reading instead of one of its own.
        if (shell_ != nullptr) shell_->backgroundMonitor()->noteReading(snapshot);
        co_return ChannelReply::success(snapshotMap(snapshot));
    } else if (method == u"releaseMemory") {
        co_return ChannelReply::success(co_await releaseMemory());
    } else if (method == u"emptyTrash") {
        co_return ChannelReply::success(co_await emptyTrashFromTray());
    }
    // "openMain" needs nothing here: the host has restored the window itself.
    co_return ChannelReply::success();
}

// Read after the awaits by its callers, so a language changed during a request already applies to
// its message.
QString TrayCommandHandler::readerLanguage() const {
    return shell_ ? shell_->state().settings.language : kSourceLanguage.toString();
}

// Catches coded failures and turns them into a translated refusal; other exceptions go on to the
// channel's caller.
QCoro::Task<QVariantMap> TrayCommandHandler::emptyTrashFromTray() const {
    std::optional<TrashCleanupResult> result;
    QString refusal;
    try {
        result = co_await clients_.trash.emptyTrash();
    } catch (const CodedError& failure) {
        refusal = AppLocaleScope::translateForLanguage(readerLanguage(), failure.message());
    }
    if (!result) {
        // A refusal carries no reading, only these two keys.
        co_return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("message"), refusal}};
    }
    QVariantMap answer = snapshotMap(result->snapshot);
    answer.insert(QStringLiteral("success"), true);
    answer.insert(QStringLiteral("removed_bytes"), result->removedBytes);
    answer.insert(QStringLiteral("removed_size"), result->removedSize);
    answer.insert(QStringLiteral("remaining_bytes"), result->remainingBytes);
    const QString language = readerLanguage();
    // Zero removed bytes means there was nothing to empty, so the message gives no figure.
    answer.insert(QStringLiteral("message"),
                  result->removedBytes <= 0
                      ? AppLocaleScope::translateForLanguage(language, QStringLiteral("Корзина уже пуста."))
                      : AppLocaleScope::translateForLanguage(
                            language, QStringLiteral("Корзина очищена. Освобождено ")) +
                            formatBytes(result->removedBytes, ByteStyle::Answer, language) + '.');
    co_return answer;
}

// The order matters: the image cache is dropped first so that its memory is free when the heap is
// trimmed, and the new reading is taken last so that it can show the effect.
QCoro::Task<QVariantMap> TrayCommandHandler::releaseMemory() const {
    QPixmapCache::clear();
    releaseFreeHeapMemory();
    // An error reply or an unusable figure throws here, and the request ends without an answer
    // map.
    const qint64 reported = releasedBytesOf(co_await host_.invoke(QStringLiteral("releaseOwnMemory")));
    // Suspends this coroutine only; the event loop keeps running during the wait, 900 ms by
    // default.
    co_await QCoro::sleepFor(releaseSettleTime_);
    const SystemMonitorSnapshot snapshot = co_await monitorReading(clients_);
    // Keeps the figure between zero and the machine's memory: a report of 20 GB on a 16 GB machine
    // becomes 16 GB, and a negative one becomes 0. A reading with a total of 0 also gives 0.
    const qint64 released = std::max<qint64>(0, std::min(reported, snapshot.memoryTotalBytes));
    QVariantMap answer = snapshotMap(snapshot);
    answer.insert(QStringLiteral("released_bytes"), released);
    const QString language = readerLanguage();
    // When nothing is known to be released, the message speaks only of the caches and names no
    // amount.
    answer.insert(
        QStringLiteral("message"),
        released == 0
            ? AppLocaleScope::translateForLanguage(language, QStringLiteral("Кэши Kalvor Ravirov разгружены"))
            : AppLocaleScope::translateForLanguage(language, QStringLiteral("Освобождено ")) +
                  formatBytes(released, ByteStyle::Rounded, language));
    co_return answer;
}

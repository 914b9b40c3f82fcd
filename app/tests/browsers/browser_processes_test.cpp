/*
 * Checks how the browser process calls turn bridge answers into lists of browsers or failures, and
 * which arguments they send. Each test hands an in-memory bridge with a fixed reply to
 * BridgeClients, waits for one call and then compares the result and the recorded command lines.
 * The three operations differ in which statuses they accept: looking for running browsers treats
 * an unusable answer as an empty list, while closing and restarting fail unless the answer
 * confirms them.
 */
#include <gtest/gtest.h>

#include "bridge/bridge_answer.h"
#include "bridge/cleanup_failures.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

class DryRunBrowserProcessesTest : public BridgeClientTest {
  protected:
    // The bridge is shared, so a test can keep its own pointer and read calls() after the service
    // has used it.
    BridgeClients serviceOf(std::shared_ptr<InMemoryBridge> bridge) {
        return BridgeClients(journal_, exclusions_, std::move(bridge));
    }

    // Flattens the outcome into one string, "code|message" or "no failure", so that a table can
    // hold both. Only CodedError is caught; another exception would escape and fail the test.
    static QString failureCode(const std::function<void()>& call) {
        try {
            call();
        } catch (const CodedError& error) {
            return error.code() + '|' + error.message();
        }
        return QStringLiteral("no failure");
    }
};

// Entries with a missing or empty id, or that are not objects, are dropped. A null name becomes
// the general word for a browser, a missing count becomes 0, and 7.9 is cut to 7 and not rounded.
// Asking leaves nothing in the journal.
TEST_F(DryRunBrowserProcessesTest, RunningBrowsersWithoutAnIdAreLeftOut) {
    const auto bridge = InMemoryBridge::always(
        InMemoryReply::parsed(R"({"protocol_version": 1, "status": "ok", "source": "core", "items": [
        {"id": "chrome", "name": "Google Chrome", "process_count": 7.9},
        {"name": "Nameless"}, {"id": "", "name": "Empty"}, "not an object",
        {"id": "safari", "name": null}]})"));
    const BridgeClients service = serviceOf(bridge);
    const QList<BrowserBusyItem> running = blockingWait(service.browsers.inspectBusyBrowsers());
    EXPECT_EQ(running, (QList<BrowserBusyItem>{{"chrome", "Google Chrome", 7}, {"safari", "Браузер", 0}}));
    EXPECT_EQ(bridge->calls(), QList<QStringList>{{"browser-busy"}});
    EXPECT_TRUE(journal().isEmpty());
}

// An error, another protocol version and a status other than "ok" all give an empty list, even
// when the items name a browser. An accepted answer whose id has the wrong type is different: it
// throws, where a missing id would only drop the entry.
TEST_F(DryRunBrowserProcessesTest, NoUsableAnswerMeansNoBrowserRuns) {
    for (const InMemoryReply& reply :
         {InMemoryReply::error("not_implemented"),
          InMemoryReply::parsed(R"({"protocol_version": 2, "status": "ok", "items": [{"id": "chrome"}]})"),
          InMemoryReply::parsed(
              R"({"protocol_version": 1, "status": "partial", "items": [{"id": "chrome"}]})")}) {
        SCOPED_TRACE(reply.lines.value(0).toStdString());
        const auto bridge = InMemoryBridge::always(reply);
        const BridgeClients service = serviceOf(bridge);
        EXPECT_TRUE(blockingWait(service.browsers.inspectBusyBrowsers()).isEmpty());
    }
    const auto mistyped = InMemoryBridge::always(
        InMemoryReply::parsed(R"({"protocol_version": 1, "status": "ok", "items": [{"id": 5}]})"));
    const BridgeClients service = serviceOf(mistyped);
    EXPECT_THROW(blockingWait(service.browsers.inspectBusyBrowsers()), MalformedBridgeAnswer);
}

// Each id gets its own --item-id, in the order given. The returned items are the browsers still
// running afterwards: Firefox is listed, so Chrome counts as closed.
TEST_F(DryRunBrowserProcessesTest, CloseSendsEveryIdAndReturnsTheSurvivors) {
    const auto bridge = InMemoryBridge::always(
        InMemoryReply::parsed(R"({"protocol_version": 1, "status": "completed", "source": "core",
        "items": [{"id": "firefox", "name": "Firefox", "process_count": 1}]})"));
    const BridgeClients service = serviceOf(bridge);
    const QList<BrowserBusyItem> survivors =
        blockingWait(service.browsers.closeBusyBrowsers({"chrome", "firefox"}));
    EXPECT_EQ(survivors, (QList<BrowserBusyItem>{{"firefox", "Firefox", 1}}));
    EXPECT_EQ(bridge->calls(), (QList<QStringList>{{"close-browsers", "--force-residual", "--item-id",
                                                    "chrome", "--item-id", "firefox"}}));
    EXPECT_TRUE(journal().isEmpty());
}

// A partial answer is accepted here, because "failed" says which browsers did not start. The
// number 3 in that list is not an id and is skipped, and Safari is absent from it, so only Chrome
// is returned.
TEST_F(DryRunBrowserProcessesTest, RestartReturnsTheBrowsersThatDidNotStart) {
    const auto bridge = InMemoryBridge::always(
        InMemoryReply::parsed(R"({"protocol_version": 1, "status": "partial", "failed": ["chrome", 3]})"));
    const BridgeClients service = serviceOf(bridge);
    EXPECT_EQ(blockingWait(service.browsers.restartBrowsers({"chrome", "safari"})), QStringList{"chrome"});
    EXPECT_EQ(bridge->calls(),
              (QList<QStringList>{{"restart-browsers", "--item-id", "chrome", "--item-id", "safari"}}));
}

// With no ids there is nothing to do, so both calls return empty without starting the bridge; the
// scripted error would be recorded as a call if they did.
TEST_F(DryRunBrowserProcessesTest, EmptyRequestsStartNoBridge) {
    const auto bridge = InMemoryBridge::always(InMemoryReply::error("unexpected"));
    const BridgeClients service = serviceOf(bridge);
    EXPECT_TRUE(blockingWait(service.browsers.closeBusyBrowsers({})).isEmpty());
    EXPECT_TRUE(blockingWait(service.browsers.restartBrowsers({})).isEmpty());
    EXPECT_TRUE(bridge->calls().isEmpty());
}

// "ok" confirms neither operation, even with an empty list. "partial" is refused for closing but
// accepted for restarting, where no failed list means that nothing failed. A coded error from the
// bridge passes through both with its own code and message.
TEST_F(DryRunBrowserProcessesTest, UnconfirmedOrRefusedClosingAndRestartingFail) {
    const struct {
        InMemoryReply reply;
        const char* closeFailure;
        const char* restartFailure;
    } cases[] = {
        {InMemoryReply::parsed(R"({"protocol_version": 1, "status": "ok", "items": []})"),
         "invalid_response|Ядро не подтвердило завершение браузеров.",
         "invalid_response|Ядро не подтвердило повторный запуск браузеров."},
        {InMemoryReply::parsed(R"({"protocol_version": 1, "status": "partial", "items": []})"),
         "invalid_response|Ядро не подтвердило завершение браузеров.", "no failure"},
        {InMemoryReply::error("browser_close_failed"),
         "browser_close_failed|Не удалось закрыть браузер. Сохраните работу и закройте его вручную.",
         "browser_close_failed|Не удалось закрыть браузер. Сохраните работу и закройте его вручную."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.reply.lines.value(0).toStdString());
        const auto bridge = InMemoryBridge::always(entry.reply);
        const BridgeClients service = serviceOf(bridge);
        EXPECT_EQ(failureCode([&] { blockingWait(service.browsers.closeBusyBrowsers({"chrome"})); }),
                  QString::fromUtf8(entry.closeFailure));
        EXPECT_EQ(failureCode([&] { blockingWait(service.browsers.restartBrowsers({"chrome"})); }),
                  QString::fromUtf8(entry.restartFailure));
    }
}

}  // namespace

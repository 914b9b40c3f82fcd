/*
 * Feeds the startup client prepared bridge replies and checks the listing, the exception or the
 * journal line that comes out. The fixture puts one reply behind an in-memory bridge, runs the
 * scan coroutine to its end and hands back the result, so a test only picks a reply and states the
 * outcome. Three outcomes are kept apart: a parsed listing, the unavailable listing when there is
 * no usable answer, and MalformedBridgeAnswer when an answer of the right protocol has wrong or
 * absent fields.
 */
#include <gtest/gtest.h>

#include "bridge/bridge_answer.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using nlohmann::json;

class DryRunStartupTest : public BridgeClientTest {
  protected:
    // Builds a new client for each call, but journal_ belongs to the fixture, so several scans in
    // one test write to the same journal. The check of the calls also proves that a scan asks the
    // bridge exactly once; it is not reached when the scan throws.
    StartupScanResult scan(const InMemoryReply& reply) {
        const auto bridge = InMemoryBridge::always(reply);
        const BridgeClients service(journal_, exclusions_, bridge);
        StartupScanResult result = blockingWait(service.startup.scanStartup());
        EXPECT_EQ(bridge->calls(), QList<QStringList>{QStringList({"startup", "--limit", "100"})});
        return result;
    }

    // An answer with one valid entry and the given performance; ENTRY_FIELDS are
    // laid over the entry.
    static InMemoryReply answer(const char* performance, const char* entryFields = "{}") {
        json entry = json::parse(R"({"name": "Agent", "source": "User LaunchAgents", "path": "/a.plist",
         "enabled": true, "impact": "high"})");
        // update overwrites keys that exist and adds those that don't: {"enabled": null} turns
        // true into null and keeps the key, while {"id": 7} adds an id the entry did not have.
        entry.update(json::parse(entryFields));
        return InMemoryReply::answer({{"protocol_version", 1},
                                      {"status", "ok"},
                                      {"source", "core"},
                                      {"items", json::array({entry})},
                                      {"performance", json::parse(performance)}});
    }
};

TEST_F(DryRunStartupTest, ReadsTheEntriesAndTheBootDuration) {
    json answer = json::parse(R"({"protocol_version": 1, "status": "ok", "source": "core",
    "items": [
        {"id": "", "name": "Agent", "source": "User LaunchAgents", "path": "/a.plist", "enabled": true,
         "impact": "high", "mutable": true},
        {"id": null, "name": "Daemon", "source": "System LaunchDaemons", "path": "/d.plist", "enabled": false,
         "impact": "low"}],
    "performance": {"boot_duration_ms": 42000, "main_path_boot_ms": null, "post_boot_ms": 100}})");
    answer["items"][0]["id"] = std::string(64, 'd');
    const StartupScanResult result = scan(InMemoryReply::answer(answer));
    // The second entry has a null id and no mutable key; neither is an error, they come out as an
    // empty id and false.
    const QList<StartupItemResult> expected{
        {QString(64, 'd'), "Agent", "User LaunchAgents", "/a.plist", true, "high", true},
        {"", "Daemon", "System LaunchDaemons", "/d.plist", false, "low", false}};
    EXPECT_EQ(result.items, expected);
    EXPECT_EQ(result.source, QString("core"));
    // The null in main_path_boot_ms is accepted and does not spoil the boot duration beside it.
    EXPECT_EQ(result.performance, StartupPerformanceResult{42000});
    EXPECT_EQ(journal(), QStringList{"startup|read_only|2 элементов · core"});
}

TEST_F(DryRunStartupTest, PerformanceThatIsNoObjectMeansNoBootTiming) {
    // The third case is a JSON string, quotes included, so digits in text are not taken for a
    // duration. The entry itself must survive all four.
    for (const char* performance : {"null", "5", R"("42000")", "[]"}) {
        SCOPED_TRACE(performance);
        const StartupScanResult result = scan(answer(performance));
        EXPECT_EQ(result.items.size(), 1);
        EXPECT_FALSE(result.performance);
    }
}

TEST_F(DryRunStartupTest, NoUsableAnswerGivesTheEmptyListing) {
    // A failure, another protocol, and no answer at all.
    for (const InMemoryReply& reply :
         {InMemoryReply::error("failure"),
          InMemoryReply::parsed(R"({"protocol_version": 2, "status": "ok", "source": "core", "items": []})"),
          InMemoryReply{}}) {
        EXPECT_EQ(scan(reply), StartupScanResult::unavailable());
    }
    // One line per scan, with the same text whatever the cause was.
    EXPECT_EQ(journal(), QStringList(3, "startup|unavailable|Ядро недоступно"));
}

TEST_F(DryRunStartupTest, MistypedAnswersAreMalformed) {
    // The first four break one field of the entry while the performance is null; the next four
    // keep the entry valid and break the performance. An object without boot_duration_ms is
    // malformed, whereas null or an array just means no timing. 1.0 fails because JSON parsing
    // keeps it as a floating-point number. The last two have an entry that is no object and an
    // answer without a source.
    const InMemoryReply replies[] = {
        answer("null", R"({"enabled": null})"),
        answer("null", R"({"impact": 3})"),
        answer("null", R"({"mutable": "yes"})"),
        answer("null", R"({"id": 7})"),
        answer("{}"),
        answer(R"({"boot_duration_ms": 1.0})"),
        answer(R"({"boot_duration_ms": 1, "measured_at_ms": "today"})"),
        answer(R"({"boot_duration_ms": 1, "post_boot_ms": 2.5})"),
        InMemoryReply::parsed(R"({"protocol_version": 1, "status": "ok", "source": "core", "items": [3]})"),
        InMemoryReply::parsed(R"({"protocol_version": 1, "status": "ok", "items": []})"),
    };
    for (const InMemoryReply& reply : replies) {
        SCOPED_TRACE(reply.lines.value(0).toStdString());
        EXPECT_THROW(scan(reply), MalformedBridgeAnswer);
    }
}

}  // namespace

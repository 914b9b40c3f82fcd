#include <gtest/gtest.h>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_clients.h"
#include "fake_bridge.h"
#include "qt_printers.h"

namespace {

class DryRunStartupTest : public BridgeClientTest {
  protected:
    StartupScanResult scan(const QString& body) {
        const FakeBridge bridge(body);
        const BridgeClients service(journal_, exclusions_, candidatesOf({bridge.path()}));
        StartupScanResult result = blockingWait(service.startup.scanStartup());
        EXPECT_EQ(bridge.calls(), QList<QStringList>{QStringList({"startup", "--limit", "100"})});
        return result;
    }

    // An answer with one valid entry and the given performance; ENTRY_FIELDS are
    // laid over the entry.
    static QString answer(const char* performance, const char* entryFields = "{}") {
        return QString(R"(entry = {"name": "Agent", "source": "User LaunchAgents", "path": "/a.plist",
         "enabled": True, "impact": "high"}
entry.update(%1)
emit({"protocol_version": 1, "status": "ok", "source": "core", "items": [entry], "performance": %2}))")
            .arg(entryFields, performance);
    }
};

TEST_F(DryRunStartupTest, ReadsTheEntriesAndTheBootDuration) {
    const StartupScanResult result = scan(R"(emit({"protocol_version": 1, "status": "ok", "source": "core",
    "items": [
        {"id": "d" * 64, "name": "Agent", "source": "User LaunchAgents", "path": "/a.plist", "enabled": True,
         "impact": "high", "mutable": True},
        {"id": None, "name": "Daemon", "source": "System LaunchDaemons", "path": "/d.plist", "enabled": False,
         "impact": "low"}],
    "performance": {"boot_duration_ms": 42000, "main_path_boot_ms": None, "post_boot_ms": 100}}))");
    const QList<StartupItemResult> expected{
        {QString(64, 'd'), "Agent", "User LaunchAgents", "/a.plist", true, "high", true},
        {"", "Daemon", "System LaunchDaemons", "/d.plist", false, "low", false}};
    EXPECT_EQ(result.items, expected);
    EXPECT_EQ(result.source, QString("core"));
    EXPECT_EQ(result.performance, StartupPerformanceResult{42000});
    EXPECT_EQ(journal(), QStringList{"startup|read_only|2 элементов · core"});
}

TEST_F(DryRunStartupTest, PerformanceThatIsNoObjectMeansNoBootTiming) {
    for (const char* performance : {"None", "5", R"("42000")", "[]"}) {
        SCOPED_TRACE(performance);
        const StartupScanResult result = scan(answer(performance));
        EXPECT_EQ(result.items.size(), 1);
        EXPECT_FALSE(result.performance);
    }
}

TEST_F(DryRunStartupTest, NoUsableAnswerGivesTheEmptyListing) {
    for (const char* body : {"fail()", R"(emit({"protocol_version": 2, "status": "ok", "source": "core",
    "items": []}))",
                             "sys.exit(0)"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(scan(body), StartupScanResult::unavailable());
    }
    EXPECT_EQ(journal(), QStringList(3, "startup|unavailable|Ядро недоступно"));
}

TEST_F(DryRunStartupTest, MistypedAnswersAreMalformed) {
    const QString bodies[] = {
        answer("None", R"({"enabled": None})"),
        answer("None", R"({"impact": 3})"),
        answer("None", R"({"mutable": "yes"})"),
        answer("None", R"({"id": 7})"),
        answer("{}"),
        answer(R"({"boot_duration_ms": 1.0})"),
        answer(R"({"boot_duration_ms": 1, "measured_at_ms": "today"})"),
        answer(R"({"boot_duration_ms": 1, "post_boot_ms": 2.5})"),
        R"(emit({"protocol_version": 1, "status": "ok", "source": "core", "items": [3]}))",
        R"(emit({"protocol_version": 1, "status": "ok", "items": []}))",
    };
    for (const QString& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_THROW(scan(body), MalformedBridgeAnswer);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "domain/settings/automation_service.h"
#include "fake_bridge.h"
#include "qt_printers.h"

namespace {

// Logs the variable the bridge writes into the jobs beside its arguments.
const char* const automationBridge = R"(
with open(LOG + ".env", "a") as out:
    out.write(os.environ.get("KALVOR_APP_EXECUTABLE", "") + "\n")
if os.environ.get("REFUSE_AUTOMATION"): fail()
emit({"status": "completed"}))";

class AutomationTest : public BridgeClientTest {};

TEST_F(AutomationTest, RegistersWithTheResolvedApplicationExecutable) {
    const FakeBridge bridge(automationBridge);
    const AutomationService automation(candidatesOf({bridge.folder() + "/missing", bridge.path()}));
    EXPECT_TRUE(blockingWait(automation.set(true, "weekly")));
    EXPECT_EQ(bridge.calls(),
              QList<QStringList>{QStringList({"set-automation", "--kind", "weekly", "--enabled", "true"})});
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_EQ(readTestFile(bridge.folder() + "/calls.jsonl.env"), (executable + '\n').toUtf8());
}

TEST_F(AutomationTest, RefusalsAndUnknownKindsGiveFalse) {
    const FakeBridge bridge(automationBridge);
    const AutomationService automation(candidatesOf({bridge.path(), bridge.path()}));
    EXPECT_FALSE(blockingWait(automation.set(true, "daily")));
    EXPECT_TRUE(bridge.calls().isEmpty());
    qputenv("REFUSE_AUTOMATION", "1");
    EXPECT_FALSE(blockingWait(automation.set(false, "autostart")));
    qunsetenv("REFUSE_AUTOMATION");
    EXPECT_EQ(bridge.calls().size(), 2);
}

}  // namespace

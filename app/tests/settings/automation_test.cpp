/*
 * Checks how AutomationService turns a switch request into a bridge command, and what that command
 * leaves on disk. One fixture runs a scripted bridge that logs its arguments and environment; the
 * other runs the bridge executable built beside the tests, with system tools replaced by small
 * scripts. Each test blocks on the task from set() and then compares the boolean result with the
 * logged calls or the remaining files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "domain/settings/automation_service.h"
#include "fake_bridge.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "temporary_home.h"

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
    // The first candidate does not exist, so success shows that the service goes on to the next
    // path.
    const AutomationService automation(candidatesOf({bridge.folder() + "/missing", bridge.path()}));
    EXPECT_TRUE(blockingWait(automation.set(true, "weekly")));
    EXPECT_EQ(bridge.calls(),
              QList<QStringList>{QStringList({"set-automation", "--kind", "weekly", "--enabled", "true"})});
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // The bridge appends one line per run, so comparing the whole file also proves that it ran
    // once.
    EXPECT_EQ(readTestFile(bridge.folder() + "/calls.jsonl.env"), (executable + '\n').toUtf8());
}

TEST_F(AutomationTest, RefusalsAndUnknownKindsGiveFalse) {
    const FakeBridge bridge(automationBridge);
    const AutomationService automation(candidatesOf({bridge.path(), bridge.path()}));
    // An unknown kind is turned down before a bridge is started, hence the empty call log.
    EXPECT_FALSE(blockingWait(automation.set(true, "daily")));
    EXPECT_TRUE(bridge.calls().isEmpty());
    // The bridge inherits this process's environment. The variable is removed afterwards so that
    // it cannot affect later tests.
    qputenv("REFUSE_AUTOMATION", "1");
    EXPECT_FALSE(blockingWait(automation.set(false, "autostart")));
    qunsetenv("REFUSE_AUTOMATION");
    // One request gives two calls: after the first candidate refuses, the second one is asked as
    // well.
    EXPECT_EQ(bridge.calls().size(), 2);
}

// The real bridge in a temporary home, with the launchctl stand-in; the
// user's id and systemctl come from a fixture root.
class AutomationEndToEndTest : public testing::Test {
  protected:
    AutomationEndToEndTest() {
        writeSystemTool("/usr/bin/id", "echo " + QString::number(::getuid()));
        QDir().mkpath(systemRoot_.path() + "/bin");
        QFile::link(QCoreApplication::applicationDirPath() + "/substitutes/launchctl",
                    systemRoot_.path() + "/bin/launchctl");
    }

    void writeSystemTool(const QString& path, const QString& body) const {
        const QString file = systemRoot_.path() + path;
        writeTestFile(file, ("#!/bin/sh\n" + body + "\n").toUtf8());
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString home(const QString& relative) const { return home_.path() + '/' + relative; }

    TemporaryHome home_;
    QTemporaryDir systemRoot_;
    // Declared after systemRoot_ because its initialiser reads that folder's path.
    ScopedEnvironment rootVariable_{"KALVOR_TEST_SYSTEM_ROOT", systemRoot_.path()};
    // The tests look for units below the home's .config, which an inherited XDG_CONFIG_HOME could
    // redirect.
    ScopedEnvironment configHome_{"XDG_CONFIG_HOME", std::nullopt};
    const QString bridge_ = QCoreApplication::applicationDirPath() + "/kalvor_ravirov_core_bridge";
    const AutomationService automation_{[bridge = bridge_] { return QStringList{bridge}; }};
};

TEST_F(AutomationEndToEndTest, AWeeklyCheckNobodyWouldRunLeavesNoJobBehind) {
    ASSERT_TRUE(QFile::exists(bridge_));
    writeSystemTool("/usr/bin/systemctl", "exit 1");  // no user service manager answers
    EXPECT_FALSE(blockingWait(automation_.set(true, "weekly")));
    EXPECT_EQ(folderEntries(home("Library/LaunchAgents")), QStringList());
    EXPECT_EQ(folderEntries(home(".config/systemd/user")), QStringList());
}

TEST_F(AutomationEndToEndTest, AWeeklyCheckBecomesATimerThatStartsTheScanUntilSwitchedOff) {
    ASSERT_TRUE(QFile::exists(bridge_));
    const QString log = systemRoot_.path() + "/systemctl.log";
    // "$*" joins the arguments of a call into one line, so a whole command can be searched for
    // below.
    writeSystemTool("/usr/bin/systemctl", "echo \"$*\" >> '" + log + "'");
    EXPECT_TRUE(blockingWait(automation_.set(true, "weekly")));
    const QString units = home(".config/systemd/user/");
    EXPECT_TRUE(
        readTestFile(units + "com.kalvor.ravirov.weekly.timer").contains("OnCalendar=Mon *-*-* 12:00:00"));
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_TRUE(readTestFile(units + "com.kalvor.ravirov.weekly.service")
                    .contains(("ExecStart=\"" + executable + "\" \"--scheduled-scan\"").toUtf8()));
    EXPECT_TRUE(readTestFile(log).contains("--user enable --now com.kalvor.ravirov.weekly.timer"));

    // Switching off has to remove both the timer and the service; either one left behind would
    // show in the listing.
    EXPECT_TRUE(blockingWait(automation_.set(false, "weekly")));
    EXPECT_EQ(folderEntries(home("Library/LaunchAgents")), QStringList());
    EXPECT_EQ(folderEntries(units), QStringList());
}

}  // namespace

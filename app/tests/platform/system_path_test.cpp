/*
 * Checks how fixed macOS paths are translated when the program runs on a Debian system. Without a
 * test root, a tool maps to an executable in the substitutes folder beside the program, a few
 * paths stay as they are, and a tool with no substitute becomes an empty string. With
 * KALVOR_TEST_SYSTEM_ROOT set, the path is kept whole and put under that root. Each test fixes the
 * variable through ScopedEnvironment, so the outcome does not hang on the caller's environment.
 */
#include "platform/system_path.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/blocking_wait.h"
#include "platform/process_run.h"
#include "qt_printers.h"
#include "scoped_environment.h"

namespace {

using namespace std::chrono_literals;

QString systemPathStandIn(const QString& name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/substitutes/") + name;
}

TEST(SystemPath, AToolIsItsStandInBesideTheProgram) {
    const ScopedEnvironment root("KALVOR_TEST_SYSTEM_ROOT", std::nullopt);
    for (const QString& name : {QStringLiteral("open"), QStringLiteral("ps"), QStringLiteral("launchctl")}) {
        // Checked first, so that a substitute that was not built is reported as such and not as a
        // wrong translation below.
        ASSERT_TRUE(QFileInfo(systemPathStandIn(name)).isExecutable()) << name.toStdString();
    }
    EXPECT_EQ(systemPath(QStringLiteral("/usr/bin/open")), systemPathStandIn(QStringLiteral("open")));
    EXPECT_EQ(systemPath(QStringLiteral("/bin/ps")), systemPathStandIn(QStringLiteral("ps")));
    EXPECT_EQ(systemPath(QStringLiteral("/bin/launchctl")), systemPathStandIn(QStringLiteral("launchctl")));
    // The Debian shasum is the macOS one: the same script.
    EXPECT_EQ(systemPath(QStringLiteral("/usr/bin/shasum")), QStringLiteral("/usr/bin/shasum"));
    // Folders are not tools: they need no substitute and come back unchanged.
    EXPECT_EQ(systemPath(QStringLiteral("/Applications")), QStringLiteral("/Applications"));
    EXPECT_EQ(systemPath(QStringLiteral("/Library/Logs/DiagnosticReports")),
              QStringLiteral("/Library/Logs/DiagnosticReports"));
}

// A Debian program that merely shares the macOS tool's path never runs in its place.
TEST(SystemPath, AToolWithoutAStandInIsNothingThatCanStart) {
    const ScopedEnvironment root("KALVOR_TEST_SYSTEM_ROOT", std::nullopt);
    for (const QString& tool : {QStringLiteral("/bin/ls"), QStringLiteral("/usr/bin/xdg-open"),
                                QStringLiteral("/usr/bin/codesign"), QStringLiteral("/usr/sbin/spctl")}) {
        // The list mixes a path that exists on Debian with macOS tools, and the answer is the same
        // empty string for each.
        EXPECT_EQ(systemPath(tool), QString()) << tool.toStdString();
    }
    // Proves that the real program is there, so the empty path comes from the rule and not from an
    // absent file.
    ASSERT_TRUE(QFileInfo(QStringLiteral("/bin/ls")).isExecutable());
    ProcessRequest request;
    // The empty path goes on into a real run, which must report a failed start and must not find
    // some other program to execute.
    request.program = systemPath(QStringLiteral("/bin/ls"));
    request.timeout = 10s;
    const ProcessResult result = blockingWait(runProcess(std::move(request)));
    EXPECT_TRUE(result.failedToStart);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
}

TEST(SystemPath, TheTestSystemRootPrefixesEveryFixedPath) {
    const ScopedEnvironment root("KALVOR_TEST_SYSTEM_ROOT", QStringLiteral("/tmp/fixture-root"));
    // shasum keeps its own path when no root is set, yet here it is prefixed like the rest. The
    // root is joined directly to the leading slash.
    EXPECT_EQ(systemPath(QStringLiteral("/usr/bin/shasum")),
              QStringLiteral("/tmp/fixture-root/usr/bin/shasum"));
    EXPECT_EQ(systemPath(QStringLiteral("/Applications")), QStringLiteral("/tmp/fixture-root/Applications"));
}

}  // namespace

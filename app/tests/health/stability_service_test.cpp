/*
 * Runs StabilityService on report folders built in temporary places and checks the findings it
 * makes from them. The fixture redirects the home and the system root, writeReport() creates a
 * file with a chosen modification time, and collect() runs the service to its end. The time and
 * order of a finding come from that modification time, while its application and kind come from
 * the file name. The last tests check the name rules alone, without files.
 */
#include "domain/health/stability_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "temporary_home.h"

namespace {

// A local time in 2026, as `touch -d` would set it; microseconds added on top.
struct Touch {
    int day;
    int microseconds = 0;
};

// Noon on the given January day, in nanoseconds since the epoch. The arithmetic is done in 64
// bits; 250 microseconds add 250'000.
qint64 nanosecondsOf(Touch touch) {
    const QDateTime local(QDate(2026, 1, touch.day), QTime(12, 0));
    return local.toMSecsSinceEpoch() * 1'000'000 + qint64(touch.microseconds) * 1000;
}

// The time is set after writing, since writing would move it to the present. It is split into
// whole seconds and remaining nanoseconds, as timespec demands, and used for both access and
// modification. A failed ASSERT_EQ leaves just this helper, and the calling test goes on.
void writeReport(const QString& path, Touch touch) {
    writeTestFile(path, "report");
    const qint64 nanoseconds = nanosecondsOf(touch);
    const timespec times[2] = {{nanoseconds / 1'000'000'000, nanoseconds % 1'000'000'000},
                               {nanoseconds / 1'000'000'000, nanoseconds % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The division drops the microseconds: {1, 250} gives 2026-01-01T12:00:00.000, and a test that
// expects more digits appends them itself.
QString localTimeText(Touch touch) {
    return QDateTime::fromMSecsSinceEpoch(nanosecondsOf(touch) / 1'000'000)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

class StabilityServiceTest : public ::testing::Test {
  protected:
    QString userReports() const { return home_.path() + "/Library/Logs/DiagnosticReports/"; }
    QString systemReports() const { return systemRoot_.path() + "/Library/Logs/DiagnosticReports/"; }
    QString coredumps() const { return systemRoot_.path() + "/var/lib/systemd/coredump/"; }
    // Blocks until the task has finished, so the tests can stay ordinary functions.
    StabilityReport collect(int limit = StabilityService::kDefaultLimit) const {
        return blockingWait(StabilityService(limit).collect());
    }

    TemporaryHome home_;
    // Every fixed system folder is read below this root, never the machine's own.
    QTemporaryDir systemRoot_;
    // Has to follow systemRoot_, whose path it needs when it is constructed.
    ScopedEnvironment rootVariable_{"KALVOR_TEST_SYSTEM_ROOT", systemRoot_.path()};
};

// The dates in the names disagree with the modification times, and the latter decide the order:
// Finder on day 3, kernel-panic on day 2, Backup on day 1. Of the other entries two belong to
// tools, one has a foreign extension, one is a folder and one a link, so three findings remain.
TEST_F(StabilityServiceTest, ReportNamesBecomeFindingsNewestFirst) {
    writeReport(userReports() + "Finder_2025-06-01-120000_Mac.crash", {3});
    writeReport(userReports() + "Backup__2026_01_02.ips", {1, 250});
    // The extension counts in capitals too, and this report from the system folder is sorted in
    // among those of the user.
    writeReport(systemReports() + "kernel-panic-2024-11-30-101010.PANIC", {2});
    writeReport(userReports() + "cmake-2026-01-05-101010.crash", {5});
    writeReport(userReports() + "ReportCrash-2026-01-05-101010.ips", {5});
    writeReport(userReports() + "notes.txt", {6});
    QDir().mkpath(userReports() + "x.ips");
    ASSERT_TRUE(
        QFile::link(userReports() + "Finder_2025-06-01-120000_Mac.crash", userReports() + "link.ips"));

    const StabilityReport report = collect();

    EXPECT_EQ(report.source, "os-readonly");
    EXPECT_EQ(report.note, "Показаны метаданные доступных отчётов; системные журналы не изменяются.");
    ASSERT_EQ(report.findings.size(), 3);
    const StabilityFinding& finder = report.findings.at(0);
    EXPECT_EQ(finder.application, "Finder");
    EXPECT_EQ(finder.kind, "crash");
    EXPECT_EQ(finder.severity, "error");
    EXPECT_EQ(finder.source, "macOS DiagnosticReports");
    EXPECT_EQ(finder.path, userReports() + "Finder_2025-06-01-120000_Mac.crash");
    // The id joins the path and the modification time in milliseconds, so a file written anew
    // under the same name gets another id.
    EXPECT_EQ(finder.id, finder.path + ":" + QString::number(nanosecondsOf({3}) / 1'000'000));
    EXPECT_EQ(finder.time, localTimeText({3}));
    const StabilityFinding& panic = report.findings.at(1);
    EXPECT_EQ(panic.application, "kernel-panic");
    EXPECT_EQ(panic.kind, "panic");
    EXPECT_EQ(panic.severity, "critical");
    const StabilityFinding& backup = report.findings.at(2);
    EXPECT_EQ(backup.application, "Backup");
    // Microseconds follow the milliseconds when they are not all zero.
    EXPECT_EQ(backup.time, localTimeText({1}) + "250");
}

// The limit is applied before tool reports are dropped. With a limit of 2 the newest files are
// cmake and Safari; cmake takes a place and is then skipped, and Mail is not reached.
TEST_F(StabilityServiceTest, SkippedReportsUseUpPlacesWithinTheLimit) {
    writeReport(userReports() + "cmake-2026-01-05-101010.crash", {5});
    writeReport(userReports() + "Safari-2026-01-04-101010.ips", {4});
    writeReport(userReports() + "Mail-2026-01-03-101010.ips", {3});

    const StabilityReport report = collect(2);

    ASSERT_EQ(report.findings.size(), 1);
    EXPECT_EQ(report.findings.at(0).application, "Safari");
}

// The override covers the fixture's own home for this test. The service answers with a source and
// a note instead of throwing.
TEST_F(StabilityServiceTest, WithoutAHomeFolderTheReportIsUnavailable) {
    const ScopedEnvironment emptyHome("HOME", QString());

    const StabilityReport report = collect();

    EXPECT_EQ(report.source, "unavailable");
    EXPECT_TRUE(report.findings.isEmpty());
    EXPECT_EQ(report.note, "Не удалось определить домашний каталог пользователя.");
}

// An application may contain dots, as python3.11 does, so the name cannot be cut at the first one.
// The escape \x2d stands for a hyphen and turns into my-tool. The .zst ending is optional, and a
// name with too few parts is skipped although its file is the newest.
TEST_F(StabilityServiceTest, CoreFilesOfSystemdCoredumpAreCrashes) {
    const QString bootId(32, QLatin1Char('a'));
    writeReport(coredumps() + "core.python3.11.1000." + bootId + ".4242.1718000000000000.zst", {4});
    writeReport(coredumps() + "core.my\\x2dtool.1000." + bootId + ".77.1718000000000001", {2});
    writeReport(coredumps() + "core.broken.zst", {6});
    writeReport(userReports() + "Mail-2026-01-03-101010.ips", {3});

    const StabilityReport report = collect();

    ASSERT_EQ(report.findings.size(), 3);
    EXPECT_EQ(report.findings.at(0).application, "python3.11");
    EXPECT_EQ(report.findings.at(0).kind, "crash");
    EXPECT_EQ(report.findings.at(0).severity, "error");
    EXPECT_EQ(report.findings.at(0).source, "systemd-coredump");
    EXPECT_EQ(report.findings.at(1).application, "Mail");
    EXPECT_EQ(report.findings.at(2).application, "my-tool");
}

// Nothing creates the coredump folder here; its absence means no core files, not a failed
// collection.
TEST_F(StabilityServiceTest, WithoutTheCoredumpFolderOnlyReportsCount) {
    writeReport(userReports() + "Mail-2026-01-03-101010.ips", {3});

    EXPECT_EQ(collect().findings.size(), 1);
}

// The name is cut at the separator before the date, so the hyphen in panic-full stays while the
// trailing ".0002" goes. If nothing is left, a general name is used. A year of 1999 is not taken
// for a date, so that name loses just its extension.
TEST(StabilityReportNames, ApplicationIsTheNameBeforeTheDate) {
    const QList<std::pair<QString, QString>> cases = {
        {"Safari-2025-01-02-103000.ips", "Safari"},
        {"Kernel-2025-01-02-103000.panic", "Kernel"},
        {"panic-full-2025-01-02-103000.0002.panic", "panic-full"},
        {"App_2024_12_31_120000.crash", "App"},
        {".ips", "Приложение macOS"},
        {"App-1999-01-01.ips", "App-1999-01-01"},
        {"Upper-2025-01-02.IPS", "Upper"},
    };
    for (const auto& [name, application] : cases) {
        EXPECT_EQ(StabilityService::macReportApplication(name), application) << name.toStdString();
    }
}

// Capitals do not matter: CMake is skipped here just as cmake is in the folder tests.
TEST(StabilityReportNames, ToolAndToolchainReportsAreSkipped) {
    for (const char* name :
         {"sips-1.crash", "ReportCrash-1.ips", "DiagnosticReportCleaner-2.ips", "CMake-3.crash"}) {
        EXPECT_TRUE(StabilityService::isDeveloperOrSystemReport(name)) << name;
    }
    EXPECT_FALSE(StabilityService::isDeveloperOrSystemReport("Safari-1.ips"));
}

}  // namespace

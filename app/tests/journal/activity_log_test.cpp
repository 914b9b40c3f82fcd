/*
 * Checks the activity journal end to end against a temporary home: entries go in through append,
 * lie on disk as JSON lines, and come back through readRecent or exportJson. Several tests write
 * to the file directly between service calls, to stage damage, links or settings changes the
 * service did not make itself. The fixture ties the pieces together with one settings service, one
 * hand-moved clock and a pinned time zone, so timestamps and export names can be compared exactly.
 * The asynchronous calls are awaited one by one, which makes the order of entries in the file the
 * order of the calls in the test. The timestamp format and parser are tested on their own first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

using namespace std::chrono;

// 2026-03-01T09:05:07.250413Z
const ActivityTimestamp sampleTime =
    ActivityTimestamp{sys_days{2026y / March / 1} + 9h + 5min + 7s + 250413us};

// Local time three hours ahead of UTC while a test runs.
class FixedTimeZone {
  public:
    // POSIX TZ strings count hours west of Greenwich as positive, so "UTC-3" puts local time
    // ahead: 09:05 UTC reads as 12:05. The C library picks up the new value at tzset.
    explicit FixedTimeZone(const char* zone) {
        // Copied into a string before setenv runs, since the pointer from getenv may no longer
        // hold the old value afterwards.
        if (const char* current = std::getenv("TZ")) previous_ = current;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~FixedTimeZone() {
        // A variable that was absent has to be removed again, not set to some text, or later tests
        // would not get the system's own zone back.
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    std::optional<std::string> previous_;
};

// Built anew for each test, so the clock starts at sampleTime again and no service object is
// carried from one test to the next.
class ActivityLog : public ::testing::Test {
  protected:
    bool append(const QString& operation, const QString& status, const QString& details) {
        return blockingWait(journal_.append(operation, status, details));
    }
    QList<ActivityLogEntry> readRecent(int limit = 100) { return blockingWait(journal_.readRecent(limit)); }
    // Saves through the same settings object the journal was given; every setting other than
    // diagnostics goes back to its default. A failed ASSERT here leaves only this helper, and the
    // calling test runs on.
    void enableDiagnostics(bool on) {
        AppSettings settings;
        settings.diagnostics = on;
        ASSERT_TRUE(blockingWait(settings_.save(settings)));
    }

    // Members are built in this order and destroyed in reverse: the zone and the home must be in
    // place before the services that may use them, and must outlast them.
    FixedTimeZone zone_{"UTC-3"};
    TemporaryHome home_;
    AppSettingsService settings_;
    ActivityTimestamp now_ = sampleTime;
    // The lambda reads now_ at each call, so moving now_ between two appends changes the stamp of
    // the second. now_ is declared earlier and therefore exists before the journal can ask for the
    // time.
    ActivityLogService journal_{settings_, [this] { return system_clock::time_point(now_); }};
};

TEST(ActivityTimestamp, FormatsUtcWithMicrosecondsOnlyWhenPresent) {
    EXPECT_EQ(formatActivityTimestamp(sampleTime), QStringLiteral("2026-03-01T09:05:07.250413Z"));
    // Rounding down to milliseconds drops the 413 µs, and the fraction shrinks from six digits to
    // three.
    EXPECT_EQ(formatActivityTimestamp(floor<milliseconds>(sampleTime)),
              QStringLiteral("2026-03-01T09:05:07.250Z"));
    // A whole second still prints three zeros, so the fraction is never left out.
    EXPECT_EQ(formatActivityTimestamp(floor<seconds>(sampleTime)),
              QStringLiteral("2026-03-01T09:05:07.000Z"));
}

TEST(ActivityTimestamp, ParsesUtcOffsetsAndLocalTime) {
    // Texts without an offset are read as local time, so their expected values hold only with the
    // zone pinned.
    const FixedTimeZone zone("UTC-3");
    // Offsets are subtracted: 12:05 at +03:00 and 07:35 at -0130 both give 09:05 UTC. A seventh
    // fraction digit is cut, not rounded: .2504139 becomes 250413 µs. A bare date means local
    // midnight, here 21:00 UTC on 28 February. Impossible dates or hours and a trailing newline
    // are refused outright, not adjusted.
    const struct {
        const char* text;
        std::optional<ActivityTimestamp> expected;
    } cases[] = {
        {"2026-03-01T09:05:07.250413Z", sampleTime},
        {"2026-03-01T09:05:07.250Z", floor<milliseconds>(sampleTime)},
        {"2026-03-01T12:05:07.250413+03:00", sampleTime},
        {"2026-03-01T07:35:07.250413-0130", sampleTime},
        {"2026-03-01T12:05:07.250413", sampleTime},
        {"2026-03-01 09:05:07.2504139Z", sampleTime},
        {"2026-03-01T09:05Z", floor<minutes>(sampleTime)},
        {"2026-03-01", ActivityTimestamp{sys_days{2026y / March / 1} - 3h}},
        {"2026-02-30T09:05:07Z", std::nullopt},
        {"2026-03-01T25:05:07Z", std::nullopt},
        {"2026-03-01T09:05:07Z\n", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(parseActivityTimestamp(QString::fromLatin1(testCase.text)), testCase.expected)
            << testCase.text;
    }
}

TEST_F(ActivityLog, AppendWritesOneCompactLineWithTheUtcTimestamp) {
    ASSERT_TRUE(append("disks", "read_only", "Диски прочитаны"));
    now_ += 1s;
    ASSERT_TRUE(append("trash:empty", "completed", "Корзина очищена"));

    EXPECT_EQ(QString::fromUtf8(readTestFile(ActivityLogService::journalPath())),
              QStringLiteral(R"({"timestamp":"2026-03-01T09:05:07.250413Z","operation":"disks",)"
                             R"("status":"read_only","details":"Диски прочитаны"})"
                             "\n"
                             R"({"timestamp":"2026-03-01T09:05:08.250413Z","operation":"trash:empty",)"
                             R"("status":"completed","details":"Корзина очищена"})"
                             "\n"));
}

TEST_F(ActivityLog, ReadsTheNewestHundredNewestFirst) {
    // The details number the entries 0 to 149 and each is stamped 1 ms after the one before, so
    // both fields show which entries came back: with a limit of 100, numbers 149 down to 50.
    for (int index = 0; index < 150; ++index) {
        ASSERT_TRUE(append("scan:user_temp", "dry_run", QString::number(index)));
        now_ += 1ms;
    }

    const QList<ActivityLogEntry> recent = readRecent();
    ASSERT_EQ(recent.size(), 100);
    EXPECT_EQ(recent.front().details, "149");
    EXPECT_EQ(recent.front().timestamp, sampleTime + 149ms);
    EXPECT_EQ(recent.back().details, "50");
    // A limit above the number of entries returns them all, which also shows that the 50 older
    // ones were still in the file.
    EXPECT_EQ(readRecent(10000).size(), 150);
}

// A line written by hand with the given operation and details value.
QByteArray journalLine(const QByteArray& operation, const QByteArray& details) {
    // The details are spliced in as raw JSON, so the caller supplies the quotes for a string or
    // leaves them out to make a value of the wrong type.
    return R"({"timestamp":"2026-03-01T09:05:07.250Z","operation":")" + operation +
           R"(","status":"ok","details":)" + details + "}\n";
}

TEST_F(ActivityLog, SkipsDamagedLinesOnly) {
    // Between the good entries "a" and "e" lie a number as details, a blank line, bytes that are
    // not UTF-8, an unreadable time and an array with a CRLF ending. The file ends in a cut record
    // with no newline.
    writeTestFile(ActivityLogService::journalPath(),
                  journalLine("a", R"("x")") + journalLine("number details", "5") + "\n" +
                      journalLine("not utf-8", "\"\xff\xfe\"") +
                      R"({"timestamp":"not a time","operation":"d","status":"ok","details":"x"})"
                      "\n" +
                      "[1,2]\r\n" + journalLine("e", R"("x")") +
                      R"({"timestamp":"2026-03-01T09:05:07.250Z","oper)");

    const QList<ActivityLogEntry> recent = readRecent();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0].operation, "e");
    EXPECT_EQ(recent[1].operation, "a");
    // The last line in the file is damaged, so the limit must count readable entries: counting raw
    // lines would return nothing here.
    EXPECT_EQ(readRecent(1).size(), 1);
}

TEST_F(ActivityLog, ALineCutOffByAFullDiskDoesNotSwallowTheNextEntry) {
    ASSERT_TRUE(append("cleanup:first", "completed", "one"));
    QFile journal(ActivityLogService::journalPath());
    ASSERT_TRUE(journal.open(QIODevice::Append));
    // The fragment has no newline. If the next append simply carried on from it, both would form
    // one unreadable line and "cleanup:after" would be lost.
    journal.write(R"({"timestamp":"2026-03-01T09:05:07Z","operation":"cleanup:cut)");
    // QFile buffers its writes; closing puts the fragment on disk before the service appends.
    journal.close();
    ASSERT_TRUE(append("cleanup:after", "completed", "two"));
    const QList<ActivityLogEntry> entries = readRecent();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).operation, "cleanup:after");
    EXPECT_EQ(entries.at(1).operation, "cleanup:first");
}

TEST_F(ActivityLog, TheJournalIsPrivateAndNeverWrittenThroughALink) {
    ASSERT_TRUE(append("cleanup:first", "completed", ""));
    // In Qt's permission flags the two lowest hex digits are the group and other bits, so 0x0077
    // covers read, write and execute for both.
    EXPECT_EQ(QFile::permissions(ActivityLogService::journalPath()) & 0x0077, 0)
        << "neither group nor others may read the journal";

    // The target does not exist, so following the link would create it; its absence afterwards
    // shows that nothing was written through.
    const QString elsewhere = home_.path() + "/elsewhere.jsonl";
    ASSERT_TRUE(QFile::remove(ActivityLogService::journalPath()));
    ASSERT_TRUE(QFile::link(elsewhere, ActivityLogService::journalPath()));
    EXPECT_FALSE(append("cleanup:linked", "completed", ""));
    EXPECT_FALSE(QFile::exists(elsewhere));

    // The same rule one level up: the folder is now the link, and its target must stay empty.
    const QString folder = QFileInfo(ActivityLogService::journalPath()).absolutePath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(home_.path() + "/other"));
    ASSERT_TRUE(QFile::link(home_.path() + "/other", folder));
    EXPECT_FALSE(append("cleanup:linked", "completed", ""));
    EXPECT_TRUE(QDir(home_.path() + "/other").isEmpty());
}

// An entry refused for a link is said once, by every copy of the journal
// together (the bridge runner keeps a copy), whichever of the two is the link.
TEST_F(ActivityLog, AJournalThatIsALinkIsToldOnceAtTheFirstDroppedEntry) {
    const QString journalFile = ActivityLogService::journalPath();
    const QString folder = QFileInfo(journalFile).absolutePath();
    // Each function runs just after the logs folder has been removed. The first therefore makes a
    // real folder to hold the linked file, while the second puts a link in the folder's place.
    const std::vector<std::pair<const char*, std::function<void()>>> links = {
        {"the journal file",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             ASSERT_TRUE(QFile::link(home_.path() + "/elsewhere.jsonl", journalFile));
         }},
        {"the logs folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(home_.path() + "/other"));
             ASSERT_TRUE(QFile::link(home_.path() + "/other", folder));
         }},
    };
    for (const auto& [link, make] : links) {
        SCOPED_TRACE(link);
        // A new journal for each round, since the notice is expected once per round. The copy is
        // taken before anything is refused.
        const ActivityLogService journal(settings_);
        const ActivityLogService copy = journal;
        int told = 0;
        QObject::connect(&journal.notices(), &JournalNotices::linkRefused, [&told] { ++told; });
        EXPECT_TRUE(blockingWait(journal.append("disks", "read_only", "")));
        EXPECT_FALSE(ActivityLogService::isLinked());
        EXPECT_EQ(told, 0);

        ASSERT_TRUE(QDir(folder).removeRecursively());
        make();
        EXPECT_TRUE(ActivityLogService::isLinked());
        EXPECT_FALSE(blockingWait(journal.append("disks", "read_only", "")));
        // The second refusal goes through the copy, yet the count taken from the original's
        // notices stays at 1.
        EXPECT_FALSE(blockingWait(copy.append("cleanup:linked", "completed", "")));
        EXPECT_EQ(told, 1);

        // In the first round the folder is a real directory, which QFile::remove does not delete,
        // and the next call removes the linked file. In the second round this call removes the
        // folder link itself, not its target.
        QFile::remove(folder);
        QFile::remove(journalFile);
    }
}

TEST_F(ActivityLog, DiagnosticsAddTheSuffixWhileOn) {
    ASSERT_TRUE(append("disks", "read_only", "до"));
    enableDiagnostics(true);
    ASSERT_TRUE(append("disks", "read_only", "после"));
    enableDiagnostics(false);
    ASSERT_TRUE(append("disks", "read_only", "снова"));

    // Newest first, so index 2 is the entry written before the switch. The suffix is fixed when an
    // entry is written; later switches do not alter stored lines.
    const QList<ActivityLogEntry> recent = readRecent();
    ASSERT_EQ(recent.size(), 3);
    EXPECT_EQ(recent[2].details, QStringLiteral("до"));
    EXPECT_EQ(recent[1].details, QStringLiteral("после · platform=macos · app=1.0.32"));
    EXPECT_EQ(recent[0].details, QStringLiteral("снова"));
}

// Every entry asks for the diagnostics switch: the settings are read for the
// first one only, and then follow the service's saves.
TEST_F(ActivityLog, ReadsTheSettingsOnceThenFollowsTheirSaves) {
    writeTestFile(AppSettingsService::defaultPath(), R"({"version": 6, "diagnostics": true})");
    ASSERT_TRUE(append("disks", "read_only", "первая"));
    // Changed on disk without the service knowing: the second entry still carries the suffix,
    // because the value read for the first one is kept.
    writeTestFile(AppSettingsService::defaultPath(), R"({"version": 6, "diagnostics": false})");
    ASSERT_TRUE(append("disks", "read_only", "вторая"));
    enableDiagnostics(false);
    ASSERT_TRUE(append("disks", "read_only", "третья"));

    const QList<ActivityLogEntry> recent = readRecent();
    ASSERT_EQ(recent.size(), 3);
    EXPECT_EQ(recent[1].details, QStringLiteral("вторая · platform=macos · app=1.0.32"));
    EXPECT_EQ(recent[0].details, QStringLiteral("третья"));
}

TEST_F(ActivityLog, ExportsOldestFirstToDownloads) {
    ASSERT_TRUE(append("first", "completed", "1"));
    {
        QFile journal(ActivityLogService::journalPath());
        ASSERT_TRUE(journal.open(QIODevice::Append));
        // Placed between two good entries; the report must leave it out and still hold both.
        journal.write(journalLine("not utf-8", "\"\xff\""));
    }
    now_ += 2h;
    ASSERT_TRUE(append("second", "failed", "2"));

    const std::optional<QString> path = blockingWait(journal_.exportJson());

    // 11:05:07 UTC is 14:05:07 at UTC+3, still on 1 March.
    ASSERT_EQ(path, home_.path() + "/Downloads/Kalvor-Ravirov-report-20260301-140507.json");
    const QByteArray text = readTestFile(*path);
    // The export is indented by two spaces, unlike the compact journal lines, and runs oldest
    // first, the reverse of readRecent.
    EXPECT_TRUE(text.startsWith("[\n  {\n    \"timestamp\": \"2026-03-01T09:05:07.250413Z\",\n"));
    EXPECT_FALSE(text.endsWith('\n'));
    const nlohmann::json report = nlohmann::json::parse(text.toStdString());
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0]["operation"], "first");
    EXPECT_EQ(report[1]["operation"], "second");
    EXPECT_EQ(report[1]["timestamp"], "2026-03-01T11:05:07.250413Z");
}

// A journal that was never written is not a failure: clearing succeeds and the export still
// creates a file. Clearing an existing journal deletes the file instead of emptying it.
TEST_F(ActivityLog, AMissingJournalReadsEmptyClearsAndExportsAnEmptyArray) {
    EXPECT_TRUE(readRecent().isEmpty());
    EXPECT_TRUE(blockingWait(journal_.clear()));
    const std::optional<QString> path = blockingWait(journal_.exportJson());
    ASSERT_TRUE(path);
    EXPECT_EQ(readTestFile(*path), "[]");

    ASSERT_TRUE(append("disks", "read_only", "x"));
    EXPECT_TRUE(blockingWait(journal_.clear()));
    EXPECT_FALSE(QFile::exists(ActivityLogService::journalPath()));
}

TEST_F(ActivityLog, ReportsFailuresByItsResults) {
    // A plain file in the folder's place keeps the journal from being created, so append returns
    // false and reading gives an empty list.
    writeTestFile(AppStorage::dataPath("logs"), "a file where the logs folder belongs");
    EXPECT_FALSE(append("disks", "read_only", "x"));
    EXPECT_TRUE(readRecent().isEmpty());

    writeTestFile(home_.path() + "/Downloads", "a file where a folder belongs");
    EXPECT_EQ(blockingWait(journal_.exportJson()), std::nullopt);
}

TEST_F(ActivityLog, ExportsToTheTemporaryFolderWithoutHome) {
    // Declared before the environment overrides, so the folder is deleted only after they have
    // ended.
    QTemporaryDir temporary;
    const ScopedEnvironment tmpdir("TMPDIR", temporary.path());
    const ScopedEnvironment home("HOME", std::nullopt);

    const std::optional<QString> path = blockingWait(journal_.exportJson());

    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QDir(temporary.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(*path).fileName().startsWith("Kalvor-Ravirov-report-"));
}

}  // namespace

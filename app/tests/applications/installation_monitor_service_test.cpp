/*
 * Runs the installation monitor service against answers made in memory and checks what it returns,
 * what it stores on disk and what it writes to the journal. A check compares the listed
 * applications with the stored snapshot, puts new changes ahead of the older history and saves
 * both in one file. Tests change the list and the clock between calls, and the lambdas in the
 * fixture read the current values, so one service sees successive states of the machine. The
 * failure tests damage the file, block the save, kill it halfway or make the bridge fail, then
 * look at what is left of the earlier data. The last test calls the change detection directly,
 * with neither bridge nor file.
 */
#include "domain/applications/installation_monitor_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "application_failure.h"
#include "bridge/bridge_runner.h"
#include "bridge_client_test.h"
#include "domain/applications/installation_change_detection.h"
#include "domain/journal/activity_log_entry.h"
#include "domain/journal/journal_recorder.h"
#include "in_memory_bridge.h"
#include "platform/atomic_save.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

struct Listed {
    char digit;
    const char* name;
    const char* version;
};

// Repeats one character to the 64 that the ids here have, so a test can name an application by a
// single letter.
QString idOf(char digit) { return QString(64, QLatin1Char(digit)); }

// Gives only id, name and version. The remaining fields get their defaults when the service stores
// the items, as the test of the file's text shows.
json installedAnswer(const QList<Listed>& applications) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    json items = json::array();
    for (const Listed& application : applications) {
        items.push_back({{"id", idOf(application.digit).toStdString()},
                         {"name", application.name},
                         {"version", application.version}});
    }
    return {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}, {"items", items}};
}

InstallationMonitorTime at(std::chrono::sys_seconds time, std::chrono::microseconds fraction = 0us) {
    return InstallationMonitorTime(time + fraction);
}

// A whole second, so any fraction in an expected time comes from the test itself.
constexpr std::chrono::sys_seconds kMorning{std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + 5h};

// The service over a bridge answered in memory with the applications in
// INSTALLED_, and a clock the test moves.
class InstallationMonitorServiceTest : public BridgeClientTest {
  protected:
    // Without a stored file this creates the baseline; with one it compares against it.
    InstallationMonitorResult check() { return blockingWait(service_.check()); }
    InstallationMonitorResult baseline() { return blockingWait(service_.createBaseline()); }

    // The journal's lines of the monitor's changes.
    QStringList changeLines() {
        // The lookahead drops baseline lines: install_monitor:updated passes,
        // install_monitor:baseline does not.
        return journal().filter(QRegularExpression("^install_monitor:(?!baseline)"));
    }

    QString path() const { return InstallationMonitorService::snapshotPath(); }
    // Parsing throws if the file doesn't hold valid JSON, which fails the test.
    json storedFile() const { return json::parse(readTestFile(path()).toStdString()); }

    QList<Listed> installed_;
    std::chrono::system_clock::time_point now_{kMorning};
    std::shared_ptr<InMemoryBridge> bridge_ = InMemoryBridge::answering([this](const QStringList& arguments) {
        // Any other command gets an error, so a service that asked for something else would not
        // pass unnoticed.
        if (arguments.value(0) != "installed-applications") return InMemoryReply::error("unexpected");
        return InMemoryReply::answer(installedAnswer(installed_));
    });
    BridgeRunner runner_{journalRecorder(journal_), bridge_};
    // Comes after the runner and the clock value because it is built from the one and reads the
    // other through this.
    InstallationMonitorService service_{ApplicationService(runner_), journal_, [this] { return now_; }};
};

TEST_F(InstallationMonitorServiceTest, ABaselineThenAScanRecordsUpdateRemovalAndInstallationOnce) {
    EXPECT_FALSE(blockingWait(service_.hasBaseline()));
    installed_ = {{'x', "X", "2.0"}, {'y', "Y", "1.0"}};
    const InstallationMonitorResult first = check();
    // The first check has nothing to compare with, so it reports two applications and no changes,
    // and the journal gets a baseline line.
    EXPECT_EQ(first, (InstallationMonitorResult{at(kMorning), {}, 2}));
    EXPECT_TRUE(journal().contains("install_monitor:baseline|completed|2 приложений"));
    EXPECT_TRUE(blockingWait(service_.hasBaseline()));

    // Z is listed before X and Y is missing, yet the changes are expected as X, Y, Z: their order
    // doesn't follow the answer.
    installed_ = {{'z', "Z", "0.9"}, {'x', "X", "2.1"}};
    // Gives 05:01:30.123457, whose last digits would be lost if the service cut its times to
    // milliseconds.
    now_ += 90s + 123457us;
    const InstallationMonitorTime later = at(kMorning + 90s, 123457us);
    const InstallationMonitorResult second = check();

    const QList<InstallationChange> expected{
        {InstallationChangeKind::Updated, idOf('x'), "X", "2.0", "2.1", later},
        {InstallationChangeKind::Removed, idOf('y'), "Y", "1.0", "", later},
        {InstallationChangeKind::Installed, idOf('z'), "Z", "", "0.9", later},
    };
    // The count covers the applications listed now, X and Z; the removed Y is not among them.
    EXPECT_EQ(second, (InstallationMonitorResult{later, expected, 2}));
    EXPECT_EQ(changeLines(), (QStringList{"install_monitor:updated|detected|X · 2.0 → 2.1",
                                          "install_monitor:removed|detected|Y · 1.0 → ",
                                          "install_monitor:installed|detected|Z ·  → 0.9"}));

    // The same list again adds nothing. The history comes back with its first detection times, and
    // the journal keeps its three lines.
    now_ += 20s;
    const InstallationMonitorResult third = check();
    EXPECT_EQ(third.changes, expected);
    EXPECT_EQ(changeLines().size(), 3);
}

TEST_F(InstallationMonitorServiceTest, TheFileIsPrivateWithItsKeysInOrder) {
    installed_ = {{'x', "X", "2.0"}, {'y', "Y", "1.0"}};
    baseline();
    installed_ = {{'x', "X", "2.1"}};
    // The stored created_at is 05:00:01 afterwards, so it follows the latest check and not the
    // first baseline.
    now_ += 1s;
    check();

    EXPECT_EQ(fileMode(path()), 0600u);
    // Neither the temporary copy nor the .bak file may stay behind after a completed save.
    EXPECT_EQ(folderEntries(QFileInfo(path()).path()).filter("installation-monitor"),
              QStringList{"installation-monitor.json"});
    const std::string x = idOf('x').toStdString();
    const std::string y = idOf('y').toStdString();
    // Compared as text because parsing would lose the order: nlohmann's json sorts its keys. This
    // also fixes the indentation, the missing final newline and the defaults for fields the bridge
    // left out.
    EXPECT_EQ(readTestFile(path()).toStdString(),
              "{\n"
              "  \"schema\": 2,\n"
              "  \"created_at\": \"2026-12-15T05:00:01.000Z\",\n"
              "  \"items\": [\n"
              "    {\n"
              "      \"id\": \"" +
                  x +
                  "\",\n"
                  "      \"name\": \"X\",\n"
                  "      \"version\": \"2.1\",\n"
                  "      \"publisher\": \"\",\n"
                  "      \"install_location\": \"\",\n"
                  "      \"icon_path\": \"\",\n"
                  "      \"estimated_size_bytes\": 0,\n"
                  "      \"last_used_at_ms\": null,\n"
                  "      \"installer_type\": \"desktop\",\n"
                  "      \"product_code\": \"\",\n"
                  "      \"can_uninstall\": false,\n"
                  "      \"protected\": false\n"
                  "    }\n"
                  "  ],\n"
                  "  \"changes\": [\n"
                  "    {\n"
                  "      \"kind\": \"updated\",\n"
                  "      \"application_id\": \"" +
                  x +
                  "\",\n"
                  "      \"name\": \"X\",\n"
                  "      \"previous_version\": \"2.0\",\n"
                  "      \"current_version\": \"2.1\",\n"
                  "      \"detected_at\": \"2026-12-15T05:00:01.000Z\"\n"
                  "    },\n"
                  "    {\n"
                  "      \"kind\": \"removed\",\n"
                  "      \"application_id\": \"" +
                  y +
                  "\",\n"
                  "      \"name\": \"Y\",\n"
                  "      \"previous_version\": \"1.0\",\n"
                  "      \"current_version\": \"\",\n"
                  "      \"detected_at\": \"2026-12-15T05:00:01.000Z\"\n"
                  "    }\n"
                  "  ]\n"
                  "}");
}

TEST_F(InstallationMonitorServiceTest, TheHistoryKeepsThe200Newest) {
    installed_ = {{'1', "A", "1"}, {'2', "B", "1"}};
    baseline();
    // 199 stored changes, each a second older than the one before.
    json document = storedFile();
    for (int index = 0; index < 199; ++index) {
        // Entry 0 gets 04:59:59 and each following one a second less, so the stored list runs from
        // newest to oldest, as the service keeps it.
        const auto time = at(kMorning - std::chrono::seconds(index + 1));
        document["changes"].push_back({{"kind", "updated"},
                                       {"application_id", idOf('9').toStdString()},
                                       {"name", "Old " + std::to_string(index)},
                                       {"previous_version", "1"},
                                       {"current_version", "2"},
                                       {"detected_at", formatActivityTimestamp(time).toStdString()}});
    }
    writeTestFile(path(), QByteArray::fromStdString(document.dump(2)));

    // Makes four changes at once: A is updated, B removed, C and D installed.
    installed_ = {{'1', "A", "2"}, {'3', "C", "1"}, {'4', "D", "1"}};
    now_ += 1min;
    const InstallationMonitorResult result = check();

    // Four new changes and 199 stored ones make 203, so the three oldest, Old 196 to Old 198, fall
    // out and Old 195 becomes the last.
    ASSERT_EQ(result.changes.size(), 200);
    QStringList names;
    for (const InstallationChange& change : result.changes.first(5)) names.append(change.name);
    EXPECT_EQ(names, (QStringList{"A", "B", "C", "D", "Old 0"}));
    EXPECT_EQ(result.changes.last().name, "Old 195");
    // The limit applies to the file as well as to the returned result.
    EXPECT_EQ(storedFile()["changes"].size(), 200u);
}

TEST_F(InstallationMonitorServiceTest, ASaveKilledAfterMovingTheFileAsideLosesNoHistory) {
    installed_ = {{'x', "X", "1.0"}};
    baseline();
    installed_ = {{'x', "X", "1.1"}};
    now_ += 1s;
    check();
    const QByteArray before = readTestFile(path());

    // Another save dies between moving the file aside and moving its successor in.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test. If the kill never comes it leaves through _exit,
    // which skips the exit handlers inherited from the parent.
    if (child == 0) {
        saveAtomically(path(), "{}", [](AtomicSaveStep step) {
            // SIGKILL can't be caught, so no destructor or cleanup runs and the files stay just as
            // this step left them.
            if (step == AtomicSaveStep::PreviousMovedAside) ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Fails if the child exited normally, which would mean that the save never reached the step.
    ASSERT_TRUE(WIFSIGNALED(status));
    // At this point the history exists only under the .bak name.
    ASSERT_FALSE(QFileInfo::exists(path()));
    ASSERT_EQ(readTestFile(path() + ".bak"), before);
    // The copy set aside counts as a baseline. Otherwise the next check would start afresh and
    // drop the history.
    EXPECT_TRUE(blockingWait(service_.hasBaseline()));

    installed_ = {{'x', "X", "1.2"}};
    now_ += 1s;
    const InstallationMonitorResult result = check();

    // The new change from 1.1 to 1.2 comes first, then the one from 1.0 to 1.1, which can only
    // have come from the .bak file.
    ASSERT_EQ(result.changes.size(), 2);
    EXPECT_EQ(result.changes.at(0).currentVersion, "1.2");
    EXPECT_EQ(result.changes.at(1).currentVersion, "1.1");
    // Once the check has saved a new file, the copy set aside is gone.
    EXPECT_FALSE(QFileInfo::exists(path() + ".bak"));
    EXPECT_EQ(storedFile()["changes"].size(), 2u);
}

TEST_F(InstallationMonitorServiceTest, AFileOfAnotherFormatIsRefusedAndLeftAsItIs) {
    const std::string created = R"("created_at": "2026-12-15T05:00:00.000Z", "items": [])";
    const std::string change = R"({"kind": "%s", "application_id": ")" + idOf('a').toStdString() +
                               R"(", "name": "A", "detected_at": "2026-12-15T05:00:00Z"})";
    // Works on a copy of the template and fills in the kind, so the template keeps its
    // placeholder.
    const auto changeOfKind = [&change](const std::string& kind) {
        std::string text = change;
        return text.replace(text.find("%s"), 2, kind);
    };
    // In turn: an unknown schema number, an unknown kind of change, no created_at, a schema given
    // as text, items that are not an array, a detection time that is a number, and text that isn't
    // JSON.
    const std::vector<std::string> damaged{
        R"({"schema": 3, )" + created + "}",
        R"({"schema": 2, )" + created + R"(, "changes": [)" + changeOfKind("moved") + "]}",
        R"({"schema": 2, "items": []})",
        R"({"schema": "2", )" + created + "}",
        R"({"schema": 2, "created_at": "2026-12-15T05:00:00Z", "items": {}})",
        R"({"schema": 2, )" + created + R"(, "changes": [{"kind": "installed", "detected_at": 5}]})",
        "not json",
    };
    installed_ = {{'x', "X", "1.0"}};
    for (const std::string& text : damaged) {
        writeTestFile(path(), QByteArray::fromStdString(text));
        const ApplicationServiceException failure = failureOf(service_.check());
        EXPECT_EQ(failure.code(), "installation_monitor_snapshot_invalid") << text;
        EXPECT_EQ(failure.message(),
                  "История мониторинга повреждена или имеет неизвестный формат. Создайте "
                  "новую исходную точку.");
        // A refused file keeps its bytes, so nothing is lost until the user asks for a new
        // baseline.
        EXPECT_EQ(readTestFile(path()), QByteArray::fromStdString(text));
    }
    // The file is read before the applications are listed: with a damaged one the bridge isn't
    // called at all.
    EXPECT_TRUE(bridge_->calls().isEmpty());
    EXPECT_TRUE(changeLines().isEmpty());

    // An explicit baseline doesn't need the old content; the file it replaces here still holds the
    // last damaged text.
    EXPECT_EQ(baseline().applicationCount, 1);
    EXPECT_EQ(storedFile()["schema"], 2);
}

TEST_F(InstallationMonitorServiceTest, ASchema1FileHasNoHistoryAndIsWrittenBackAsSchema2) {
    // The second entry has no name. It is missing from the new list, yet no removal is expected
    // for it.
    const json items = installedAnswer({{'a', "A", "1"}, {'b', "", "1"}})["items"];
    // The changes value is a string, which would be the wrong type in schema 2, and the time has
    // no milliseconds. Neither may stop the check.
    const json old = {{"schema", 1},
                      {"created_at", "2026-12-15T05:00:00Z"},
                      {"items", items},
                      {"changes", "ignored in schema 1"}};
    writeTestFile(path(), QByteArray::fromStdString(old.dump()));
    installed_ = {{'a', "A", "1"}};

    const InstallationMonitorResult result = check();

    EXPECT_TRUE(result.changes.isEmpty());
    // The file is rewritten in the new schema although no change was found.
    EXPECT_EQ(storedFile()["schema"], 2);
    EXPECT_EQ(storedFile()["changes"], json::array());
}

TEST_F(InstallationMonitorServiceTest, AnUntrustedListChangesNothing) {
    installed_ = {{'x', "X", "1.0"}};
    // This bridge answers every command with an error, while the fixture's own bridge keeps
    // working.
    const BridgeRunner failing(journalRecorder(journal_), InMemoryBridge::answering([](const QStringList&) {
                                   return InMemoryReply::error("x");
                               }));
    // The snapshot path is static, so both services share one file: what the fixture's service
    // stores, this one finds.
    const InstallationMonitorService untrusted(ApplicationService(failing), journal_,
                                               [this] { return now_; });

    ApplicationServiceException failure = failureOf(untrusted.check());
    EXPECT_EQ(failure.code(), "trusted_core_required");
    // The code is the same with and without a baseline and only the message differs: here there is
    // no file yet, so monitoring can't begin.
    EXPECT_EQ(failure.message(), "Мониторинг установок требует рабочий системный модуль Kalvor Ravirov.");
    EXPECT_FALSE(QFileInfo::exists(path()));

    // Written through the working service, so the second failure meets an existing baseline.
    baseline();
    const QByteArray stored = readTestFile(path());
    failure = failureOf(untrusted.check());
    EXPECT_EQ(failure.code(), "trusted_core_required");
    EXPECT_EQ(failure.message(), "Системный модуль не подтвердил список установленных программ.");
    // A failed listing must not be taken for an empty one, which would record every application as
    // removed.
    EXPECT_EQ(readTestFile(path()), stored);
}

TEST_F(InstallationMonitorServiceTest, AFailedWriteIsReportedWithoutJournalLines) {
    installed_ = {{'x', "X", "1.0"}};
    baseline();
    const QByteArray stored = readTestFile(path());
    // A folder where the save puts its temporary copy.
    ASSERT_TRUE(QDir().mkpath(path() + ".tmp/in-the-way"));
    // A real change, so the missing journal lines below can't be explained by there being nothing
    // to report.
    installed_ = {{'x', "X", "1.1"}};

    const ApplicationServiceException failure = failureOf(service_.check());

    EXPECT_EQ(failure.code(), "installation_monitor_write_failed");
    EXPECT_EQ(failure.message(),
              "Не удалось сохранить историю мониторинга установок. Проверьте доступ к "
              "папке данных Kalvor Ravirov и повторите.");
    EXPECT_EQ(readTestFile(path()), stored);
    // The stored version is still 1.0, so the next check would find the same change again; a line
    // written now would then appear twice.
    EXPECT_TRUE(changeLines().isEmpty());
}

TEST(InstallationChangeDetection, AnIdListedTwiceGivesOneChangeFromItsLaterEntry) {
    const auto application = [](const QString& name, const QString& version) {
        InstalledApplication listed;
        listed.id = idOf('a');
        listed.name = name;
        listed.version = version;
        return listed;
    };
    const InstallationMonitorTime time = at(kMorning);
    // The first list is the earlier state, the second the current one. The id occurs twice in the
    // second, and its later entry gives both the name A new and the version 2.
    const QList<InstallationChange> changes = detectInstallationChanges(
        {application("A", "1")}, {application("A old", "1"), application("A new", "2")}, time);
    EXPECT_EQ(
        changes,
        (QList<InstallationChange>{{InstallationChangeKind::Updated, idOf('a'), "A new", "1", "2", time}}));
    // The later entry has version 2 again, so nothing changed. Taking the first one would report
    // an update from 2 to 1.
    EXPECT_TRUE(detectInstallationChanges({application("A", "2")},
                                          {application("A", "1"), application("A", "2")}, time)
                    .isEmpty());
}

}  // namespace

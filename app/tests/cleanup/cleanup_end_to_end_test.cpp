// From a click to items in the Trash: the cleanup page over the real core
// bridge in a temporary home.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "domain/cleanup/cleanup_plan_items.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "event_loop_wait.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "shell/bridge_clients.h"
#include "temporary_home.h"
#include "ui/pages/cleanup/cleanup_dialogs.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/cleanup/cleanup_page.h"

namespace {

// Member order matters. The home comes first because the environment values are built from its
// path, and the services come after both. Destruction runs in reverse, so the services go while
// the environment is still in place, and the home goes last.
class CleanupEndToEndTest : public testing::Test {
  protected:
    QString home(const QString& relative) const { return home_.path() + '/' + relative; }

    TemporaryHome home_;
    // The bridge's temporary folder and Trash lie in the temporary home too.
    ScopedEnvironment temporaryFolder_{"TMPDIR", home_.path() + "/tmp"};
    // Unset, so that the Trash falls back to .local/share under the home, where the first test
    // looks for it.
    ScopedEnvironment dataHome_{"XDG_DATA_HOME", std::nullopt};
    AppSettingsService settings_;
    ActivityLogService journal_{settings_};
    ExclusionService exclusions_;
    MaintenanceProfileStore profiles_;
};

TEST_F(CleanupEndToEndTest, ScanTickAndConfirmMoveTheFilesToTheTrashAndWriteTheJournal) {
    // TMPDIR names this folder, but setting the variable does not create it.
    QDir().mkpath(home("tmp"));
    writeTestFile(home("Library/Logs/Editor/editor.log"), QByteArray(3000, 'l'));
    writeTestFile(home("Library/Caches/com.example.viewer/thumbs.db"), QByteArray(5000, 'c'));
    // The bridge is expected beside the test program; the assertion after it stops the test early
    // when it has not been built.
    const QString bridge = QCoreApplication::applicationDirPath() + "/kalvor_ravirov_core_bridge";
    ASSERT_TRUE(QFile::exists(bridge));
    const BridgeClients clients(journal_, exclusions_, [bridge] { return QStringList{bridge}; });

    QStringList dialogs;
    // Stands in for the user: it notes the dialog's name, deletes the dialog, which it owns, and
    // accepts. The name has to be read before the deletion.
    const DialogPresenter confirmEverything = [&dialogs](QDialog* dialog) -> QCoro::Task<int> {
        dialogs.append(dialog->objectName());
        delete dialog;
        co_return QDialog::Accepted;
    };
    // The two false values turn off permanent deletion and emptying the Trash, so the files must
    // turn up there.
    CleanupPage page(clients.cleanup(), exclusions_, profiles_, false, false, confirmEverything);
    page.resize(1200, 800);
    page.show();
    page.start();
    // Both conditions are needed: before the first scan begins the page may be idle without having
    // scanned anything.
    ASSERT_TRUE(runEventLoopUntil([&page] { return page.state().scanned && !page.state().busy; }));
    EXPECT_EQ(page.session().planSource(), "core");
    QStringList found;
    for (const CleanupPlanItemResult& item : page.session().availableItems()) found.append(item.path);
    found.sort();
    // The plan offers the folders that hold the files, not the files themselves.
    EXPECT_EQ(found, QStringList({home("Library/Caches/com.example.viewer"), home("Library/Logs/Editor")}));
    EXPECT_EQ(page.session().selectedItems().size(), 2) << "every item is ticked after the scan";

    blockingWait(page.showPreview(page.session().selectedPlans()));
    EXPECT_EQ(dialogs, QStringList({"cleanupConfirmation", "cleanupResult"}));

    EXPECT_FALSE(QFile::exists(home("Library/Logs/Editor")));
    EXPECT_FALSE(QFile::exists(home("Library/Caches/com.example.viewer")));
    const QString trash = home(".local/share/Trash");
    EXPECT_EQ(folderEntries(trash + "/files"), QStringList({"Editor", "com.example.viewer"}));
    // Comparing the content shows that the file was moved whole, not merely that an entry of its
    // name exists.
    EXPECT_EQ(readTestFile(trash + "/files/Editor/editor.log"), QByteArray(3000, 'l'));
    EXPECT_EQ(folderEntries(trash + "/info"),
              QStringList({"Editor.trashinfo", "com.example.viewer.trashinfo"}));

    // The journal is written beside the run, without holding it up.
    const auto cleanups = [this] {
        QStringList entries;
        for (const ActivityLogEntry& entry : blockingWait(journal_.readRecent())) {
            if (entry.operation.startsWith("cleanup:")) entries.append(entry.operation + '|' + entry.status);
        }
        entries.sort();
        return entries;
    };
    // Waits for at least two entries, and the exact comparison below then also catches one too
    // many.
    ASSERT_TRUE(runEventLoopUntil([&cleanups] { return cleanups().size() >= 2; }));
    EXPECT_EQ(cleanups(),
              QStringList({"cleanup:macos_user_cache|completed", "cleanup:macos_user_logs|completed"}));
}

// Creates and removes files in FOLDER until it is killed, as a program at work would.
class BusyFolderWriter {
  public:
    explicit BusyFolderWriter(const QString& folder) {
        process_.setProgram("/usr/bin/python3");
        // With -c, sys.argv[0] is "-c" itself, so the folder arrives as sys.argv[1]. The script
        // removes the file written 20 steps earlier: after part-000020 is written, part-000000
        // goes, so about 20 files exist while names keep appearing and vanishing.
        process_.setArguments({"-c", R"(import os, sys, time
folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
number = 0
while True:
    with open(os.path.join(folder, "part-%06d" % number), "w") as part:
        part.write("x")
    if number >= 20:
        os.remove(os.path.join(folder, "part-%06d" % (number - 20)))
    number += 1
    time.sleep(0.0005)
)",
                               folder});
        process_.start();
        process_.waitForStarted();
    }
    // The script loops forever and has to be killed. Waiting for its end ensures that it writes
    // nothing more when the fixture removes the home.
    ~BusyFolderWriter() {
        process_.kill();
        process_.waitForFinished();
    }

  private:
    QProcess process_;
};

TEST_F(CleanupEndToEndTest, AScanOfABusyTemporaryFolderEndsInAPlanOrItsFailureNotice) {
    // More files than one plan page holds: the plan comes in two pages.
    for (int number = 0; number < 5200; ++number) {
        writeTestFile(home(QString("tmp/stable/file-%1").arg(number, 5, 10, QChar('0'))), "t");
    }
    const BusyFolderWriter writer(home("tmp/work"));
    // A started process may not have made its folder yet, so the scans wait until its first file
    // is there.
    ASSERT_TRUE(runEventLoopUntil([this] { return !folderEntries(home("tmp/work")).isEmpty(); }));
    const QString bridge = QCoreApplication::applicationDirPath() + "/kalvor_ravirov_core_bridge";
    const BridgeClients clients(journal_, exclusions_, [bridge] { return QStringList{bridge}; });

    QList<qsizetype> offered;
    // Counts the rows of each confirmation and rejects it, so nothing is moved and every scan
    // meets the same stable files. Other dialogs are closed without being counted.
    const DialogPresenter cancelEverything = [&offered](QDialog* dialog) -> QCoro::Task<int> {
        if (const auto* confirmation = qobject_cast<CleanupConfirmationDialog*>(dialog)) {
            // An empty confirmation shows its empty state instead of a list.
            const RecordList* list = confirmation->itemList();
            offered.append(list != nullptr ? list->records().size() : 0);
        }
        delete dialog;
        co_return QDialog::Rejected;
    };
    CleanupPage page(clients.cleanup(), exclusions_, profiles_, false, false, cancelEverything);
    QStringList notices;
    QObject::connect(&page.session(), &CleanupSession::noticed,
                     [&notices](const QString& text, bool) { notices.append(text); });
    // Whether the changing folder disturbs a scan depends on timing, so the scan is repeated and
    // each round may end either way. Without a confirmation, exactly one failure notice is
    // required; with one, it must be the only one.
    for (int scan = 1; scan <= 3; ++scan) {
        offered.clear();
        notices.clear();
        blockingWait(page.scan(true));
        if (offered.isEmpty()) {
            EXPECT_EQ(notices,
                      QStringList{"Не удалось подготовить часть плана очистки. Повторите сканирование."})
                << "scan " << scan;
        } else {
            ASSERT_EQ(offered.size(), 1) << "scan " << scan;
            // At least 5200, because the writer's own files may be offered on top of the stable
            // ones; fewer would mean that a page of the plan was lost.
            EXPECT_GE(offered.first(), 5200) << "scan " << scan << " offered every file the plan holds";
        }
    }
}

}  // namespace

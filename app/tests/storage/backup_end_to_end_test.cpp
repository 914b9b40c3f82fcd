/*
 * Runs the backup page against the real bridge program next to the test binary and checks the
 * effects on disk. Files written under the test home come back as candidates through the bridge
 * process; a move must put the file in the trash, and a reveal must call an open command that the
 * test replaces with a logging script. The environment variables and the script have to be in
 * place before the page starts the bridge.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include "bridge/bridge_transport.h"
#include "bridge_client_test.h"
#include "domain/storage/backup_service.h"
#include "event_loop_wait.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "ui/pages/storage/backup_page.h"

namespace {

class BackupEndToEndTest : public BridgeClientTest {
  protected:
    QString home(const QString& relative) const { return home_.path() + '/' + relative; }

    BackupPage& openPage() {
        const QString bridge = QCoreApplication::applicationDirPath() + "/kalvor_ravirov_core_bridge";
        EXPECT_TRUE(QFile::exists(bridge));
        // Says yes to every dialog without showing it, so the move goes ahead unattended.
        const DialogPresenter confirm = [](QDialog* dialog) -> QCoro::Task<int> {
            delete dialog;
            co_return QDialog::Accepted;
        };
        page_ = std::make_unique<BackupPage>(
            std::make_shared<BackupService>(journal_,
                                            processBridgeTransport([bridge] { return QStringList{bridge}; })),
            confirm);
        page_->resize(1100, 800);
        page_->show();
        page_->start();
        EXPECT_TRUE(runEventLoopUntil([this] { return !page_->state().scanning; }));
        return *page_;
    }

    QTemporaryDir systemRoot_;
    // Reads the path of systemRoot_, which therefore has to be declared before it.
    ScopedEnvironment rootVariable_{"KALVOR_TEST_SYSTEM_ROOT", systemRoot_.path()};
    ScopedEnvironment temporaryFolder_{"TMPDIR", home_.path() + "/tmp"};
    // Left without a value so that the trash falls back to .local/share under the home folder,
    // where the test looks; a value from the user's own session would lead elsewhere.
    ScopedEnvironment dataHome_{"XDG_DATA_HOME", std::nullopt};
    std::unique_ptr<BackupPage> page_;
};

TEST_F(BackupEndToEndTest, ASelectedBackupGoesToTheTrashAndAnotherIsRevealed) {
    // TMPDIR already points here, but the folder does not exist until now.
    QDir().mkpath(home("tmp"));
    writeTestFile(home("Downloads/photos-backup.zip"), QByteArray(4096, 'p'));
    writeTestFile(home("Documents/notes-backup.zip"), QByteArray(2048, 'n'));
    const QString openLog = systemRoot_.path() + "/open.log";
    // The script writes its arguments to the log, one per line, so the test can see exactly how
    // open was called.
    writeTestFile(systemRoot_.path() + "/usr/bin/open",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + openLog.toUtf8() + "'\n");
    // Without the execute permission the script could not be started.
    QFile::setPermissions(systemRoot_.path() + "/usr/bin/open",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    BackupPage& page = openPage();
    ASSERT_EQ(page.state().candidates().size(), 2);
    // The test relies on photos being listed first; once it is moved, position 0 is the notes
    // file.
    const BackupCandidate photos = page.state().candidates().at(0);
    EXPECT_EQ(photos.path, home("Downloads/photos-backup.zip"));
    page.selectCandidate(photos.id, true, false);

    blockingWait(page.moveSelectedToTrash());

    EXPECT_FALSE(QFile::exists(photos.path));
    EXPECT_EQ(readTestFile(home(".local/share/Trash/files/photos-backup.zip")), QByteArray(4096, 'p'));
    ASSERT_EQ(page.state().candidates().size(), 1) << "scanned again after the move";
    // 4096 bytes are shown as 4.0 КБ, the size of the one file that was moved.
    EXPECT_EQ(journal().filter("backups:cleanup|").value(0), "backups:cleanup|completed|1 объектов · 4.0 КБ");

    blockingWait(page.openCandidate(page.state().candidates().at(0)));

    EXPECT_EQ(readTestFile(openLog), "-R\n" + home("Documents/notes-backup.zip").toUtf8() + "\n");
    EXPECT_TRUE(journal().contains("backups:reveal|completed|" + home("Documents/notes-backup.zip")));
}

}  // namespace

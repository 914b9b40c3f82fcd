/*
 * Checks that replacing a file leaves the old or the new content whatever happens on the way. A
 * save writes a .tmp file, moves the previous file to .bak, moves the new one into place and
 * removes the backup; reading falls back to .bak only when the file itself is missing. The first
 * fixture looks at single saves and reads. The second kills a child process at a chosen step of a
 * settings save and then loads and saves again in the parent, which sees what a crash leaves on
 * disk.
 */
#include "platform/atomic_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <nlohmann/json.hpp>

#include "domain/settings/app_settings_service.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

class AtomicSave : public ::testing::Test {
  protected:
    QString folder() const { return home_.path() + "/data"; }
    QString target() const { return folder() + "/file.json"; }

    TemporaryHome home_;
};

TEST_F(AtomicSave, ReplacesStaleSideFilesAndLeavesOnlyAPrivateFile) {
    writeTestFile(target(), "old");
    writeTestFile(target() + ".bak", "stale backup");
    // A stale temporary that is a link must be replaced, not written through.
    writeTestFile(home_.path() + "/elsewhere", "untouched");
    ASSERT_EQ(::symlink(QFile::encodeName(home_.path() + "/elsewhere").constData(),
                        QFile::encodeName(target() + ".tmp").constData()),
              0);

    ASSERT_TRUE(saveAtomically(target(), "new"));

    EXPECT_EQ(readTestFile(target()), "new");
    EXPECT_EQ(fileMode(target()), 0600u);
    EXPECT_EQ(folderEntries(folder()), QStringList{"file.json"});
    EXPECT_EQ(readTestFile(home_.path() + "/elsewhere"), "untouched");
}

// Missing parent folders are created at any depth, but a plain file is not replaced by a folder,
// so the save reports failure.
TEST_F(AtomicSave, CreatesMissingFoldersAndFailsWhereAFileIsInTheWay) {
    EXPECT_TRUE(saveAtomically(folder() + "/a/b/file.json", "x"));
    EXPECT_EQ(readTestFile(folder() + "/a/b/file.json"), "x");

    writeTestFile(folder() + "/blocker", "a file where a folder is expected");
    EXPECT_FALSE(saveAtomically(folder() + "/blocker/file.json", "x"));
}

// The three reads go through neither file, only the backup, and both. With both present the file
// itself wins, since the backup then holds older content.
TEST_F(AtomicSave, ReadsTheBackupOnlyWhileTheFileIsMovedAside) {
    EXPECT_EQ(readAtomicallySaved(target(), 1024), std::nullopt);

    writeTestFile(target() + ".bak", "previous");
    EXPECT_EQ(readAtomicallySaved(target(), 1024), QByteArray("previous"));

    writeTestFile(target(), "current");
    EXPECT_EQ(readAtomicallySaved(target(), 1024), QByteArray("current"));
}

// A backup that will not go must not block every later save.
TEST_F(AtomicSave, ReplacesTheFileWhenItsStaleBackupCannotBeRemovedAndSaysSo) {
    writeTestFile(target(), "old");
    // A folder with a file in it cannot be removed the way a stale backup file is, which forces
    // the failure.
    writeTestFile(target() + ".bak/inside", "a folder where the backup goes");

    const AtomicSaveResult saved = saveAtomically(target(), "new");
    EXPECT_TRUE(saved.replaced);
    EXPECT_TRUE(saved.backupLeft);
    EXPECT_EQ(readAtomicallySaved(target(), 1024), QByteArray("new"));

    QDir(target() + ".bak").removeRecursively();
    const AtomicSaveResult clean = saveAtomically(target(), "newer");
    EXPECT_TRUE(clean.replaced);
    EXPECT_FALSE(clean.backupLeft);
}

// A data file above its reader's cap is damaged, not read whole.
TEST_F(AtomicSave, AFileAboveTheReadersCapReadsAsNone) {
    writeTestFile(target(), "1234");
    // The cap is inclusive: four bytes pass a cap of 4, and a cap of 3 gives nothing rather than
    // the first three bytes.
    EXPECT_EQ(readAtomicallySaved(target(), 4), QByteArray("1234"));
    EXPECT_EQ(readAtomicallySaved(target(), 3), std::nullopt);
}

// A save killed at each of its steps, in a child process, so the files are left
// exactly as a crash would leave them.
class InterruptedSettingsSave : public ::testing::TestWithParam<AtomicSaveStep> {
  protected:
    // Returns void because the ASSERT macros return from the function they stand in. Path and text
    // are made before the fork, so the child only has to save.
    void killedSaveOf(const AppSettings& settings, AtomicSaveStep step) {
        const QString path = AppSettingsService::defaultPath();
        const QByteArray text = QByteArray::fromStdString(settings.toJson().dump(2));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveAtomically(path, text, [step](AtomicSaveStep reached) {
                // SIGKILL cannot be caught, so no destructor or cleanup runs and the files stay as
                // they are at this step.
                if (reached == step) ::raise(SIGKILL);
            });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that finishes its save leaves through _exit with 0 and fails here, so a step
        // that is never reported cannot pass unnoticed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save never reached its step";
    }

    AppSettings load() { return blockingWait(AppSettingsService().load()); }

    TemporaryHome home_;
    // The two differ from each other, so mixed or default settings match neither.
    const AppSettings oldSettings = AppSettings{}.copyWith({.darkMode = false});
    const AppSettings newSettings = AppSettings{}.copyWith({.weeklyScan = true});
};

TEST_P(InterruptedSettingsSave, LeavesTheOldOrTheNewSettings) {
    ASSERT_TRUE(blockingWait(AppSettingsService().save(oldSettings)));

    killedSaveOf(newSettings, GetParam());

    const AppSettings afterCrash = load();
    EXPECT_TRUE(afterCrash == oldSettings || afterCrash == newSettings);
    const AppSettings next = newSettings.copyWith({.notifications = false});
    // Recovery matters as much as the content: the next save must succeed over the leftovers and
    // clear them, until only settings.json remains.
    ASSERT_TRUE(blockingWait(AppSettingsService().save(next)));
    EXPECT_EQ(load(), next);
    EXPECT_EQ(folderEntries(AppStorage::dataDirectory()), QStringList{"settings.json"});
}

TEST_P(InterruptedSettingsSave, LeavesTheOldSettingsWhenAnEarlierSaveWasInterruptedToo) {
    ASSERT_TRUE(blockingWait(AppSettingsService().save(oldSettings)));
    // After this kill the old settings exist only as the backup. The second save must not delete
    // that copy before the new content is in place. autoCheck gives the first interrupted save
    // content of its own, so the checks would notice it if it came back.
    killedSaveOf(newSettings.copyWith({.autoCheck = false}), AtomicSaveStep::PreviousMovedAside);
    ASSERT_EQ(load(), oldSettings);

    killedSaveOf(newSettings, GetParam());

    const AppSettings afterCrash = load();
    EXPECT_TRUE(afterCrash == oldSettings || afterCrash == newSettings);
}

// The names are picked by the numeric value of the step, so they must follow the order of the
// enum. GoogleTest uses them as test name suffixes, which allow only letters, digits and
// underscores.
std::string stepName(const ::testing::TestParamInfo<AtomicSaveStep>& info) {
    const char* names[] = {"TemporaryCreated",   "TemporaryWritten",  "StaleBackupRemoved",
                           "PreviousMovedAside", "NewMovedIntoPlace", "BackupRemoved"};
    return names[int(info.param)];
}

}  // namespace

// Stands outside the unnamed namespace so that GoogleTest finds it through the namespace of the
// enum. The index 0 is a filler that stepName does not read.
void PrintTo(AtomicSaveStep step, std::ostream* out) { *out << stepName({step, 0}); }

namespace {

// Runs both parameterised tests once per step; a new step needs an entry here and in the names
// above.
INSTANTIATE_TEST_SUITE_P(EveryStep, InterruptedSettingsSave,
                         ::testing::Values(AtomicSaveStep::TemporaryCreated, AtomicSaveStep::TemporaryWritten,
                                           AtomicSaveStep::StaleBackupRemoved,
                                           AtomicSaveStep::PreviousMovedAside,
                                           AtomicSaveStep::NewMovedIntoPlace, AtomicSaveStep::BackupRemoved),
                         stepName);

}  // namespace

/*
 * Runs the generated install script under /bin/sh as a real child process, with macOS tools
 * replaced by small shell programs below a fake system root. SetUp builds that root, an installed
 * 1.0.32 bundle and a 9.0.0 image in a private folder; runScript then writes the script, runs it
 * and collects exit code, status and log. Marker files in the root steer the fakes and have to be
 * written before runScript, because the fakes read them while the script runs. What the fakes
 * record there, together with the bundle contents, shows what the script did. A test that needs
 * another image calls makeImage again first, which also renews the digest handed to the script.
 */
#include "domain/updates/update_install_script.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include "domain/updates/update_install_status.h"
#include "platform/blocking_wait.h"
#include "platform/private_folder.h"
#include "platform/process_run.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

using namespace std::chrono_literals;

// The space in the name makes every path to the bundle depend on correct quoting in the script.
const QString bundleName = QStringLiteral("Kalvor Ravirov.app");

// Stand-ins for the macOS tools, under a fake system root. The disk image is a
// tar archive that "attach" unpacks at the mount point.
void writeFakeTools(const QString& root) {
    // Gives each tool a `root` shell variable, through which its body finds markers and writes its
    // records. The path stands in single quotes, so the root itself must not contain one.
    const auto tool = [&](const QString& path, const QByteArray& body) {
        writeTestFile(root + path, "#!/bin/sh\nroot='" + QFile::encodeName(root) + "'\n" + body);
        QFile::setPermissions(root + path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // The attach loop shifts until one argument is left, which is the image, and takes the word
    // after -mountpoint on the way: `-mountpoint /m image` ends with mount=/m and $1=image. Detach
    // empties the mount folder but keeps the folder, so removing it stays the script's own job.
    tool(QStringLiteral("/usr/bin/hdiutil"),
         "echo \"hdiutil $*\" >>\"$root/calls\"\n"
         "case \"$1\" in\n"
         "attach)\n"
         "    shift\n"
         "    while [ $# -gt 1 ]; do [ \"$1\" = -mountpoint ] && mount=$2; shift; done\n"
         "    exec tar -xf \"$1\" -C \"$mount\" ;;\n"
         "detach) find \"$2\" -mindepth 1 -delete ;;\n"
         "esac\n");
    // Source and destination are read as the third and fourth arguments, so the script has to pass
    // exactly two words before them. With exec, the exit code of cp becomes that of the tool.
    tool(QStringLiteral("/usr/bin/ditto"), "echo \"ditto $*\" >>\"$root/calls\"\nexec cp -R \"$3\" \"$4\"\n");
    // With the marker "lose-staging" it also takes the staged copy away after
    // reading it, so that moving it into place fails.
    tool(QStringLiteral("/usr/libexec/PlistBuddy"),
         "awk '/<key>CFBundleShortVersionString<\\/key>/ { getline; gsub(/.*<string>|<\\/string>.*/, \"\"); "
         "print;"
         " found = 1 } END { exit !found }' \"$3\" || exit 1\n"
         "if [ -e \"$root/lose-staging\" ]; then rm -rf \"$(dirname \"$(dirname \"$3\")\")\"; fi\n");
    // Records each start and exits with the number in `open-exit`, or with 0 when no test wrote
    // that file.
    tool(QStringLiteral("/usr/bin/open"),
         "echo \"$*\" >>\"$root/opened\"\nexit \"$(cat \"$root/open-exit\" 2>/dev/null || echo 0)\"\n");
    // Ignores its arguments and prints the process table a test prepared. Without that file the
    // output is empty, so no process id can be matched to a program.
    tool(QStringLiteral("/bin/ps"), "cat \"$root/processes\" 2>/dev/null\n");
    // The file name is the third argument. sha256sum prints the hex digest followed by the name,
    // the same layout as shasum.
    tool(QStringLiteral("/usr/bin/shasum"), "exec sha256sum \"$3\"\n");
}

// Key and value must stay on consecutive lines: the fake PlistBuddy finds the key and then takes
// the version from the next line.
QByteArray infoPlist(const QString& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>CFBundleShortVersionString</key>\n\t<string>" +
           version.toUtf8() + "</string>\n</dict>\n</plist>\n";
}

// The marker becomes the content of the executable, so that a later read tells which build is in
// place. The file is never run, because the fake `open` only records its argument.
void writeBundle(const QString& bundle, const QString& version, const QByteArray& marker) {
    writeTestFile(bundle + QStringLiteral("/Contents/Info.plist"), infoPlist(version));
    const QString executable = bundle + QStringLiteral("/Contents/MacOS/Kalvor Ravirov");
    writeTestFile(executable, marker);
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A process id that no process has any more.
qint64 endedProcessId() {
    QProcess process;
    process.start(QStringLiteral("/bin/true"));
    process.waitForStarted();
    // QProcess has an id only while the program runs, so it is read after the start and before the
    // wait for the end. That wait also collects the child, which frees the id.
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

class UpdateInstallScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = work_.filePath(QStringLiteral("system"));
        writeFakeTools(root_);
        // The script gets this folder as TMPDIR, so it has to exist before the run. The success
        // test expects it to be empty again afterwards.
        QDir().mkpath(work_.filePath(QStringLiteral("tmp")));
        applications_ = work_.filePath(QStringLiteral("Applications"));
        bundle_ = applications_ + QLatin1Char('/') + bundleName;
        writeBundle(bundle_, QStringLiteral("1.0.32"), "old build");
        folder_ = *createPrivateFolder(work_.path(), QStringLiteral("Kalvor Ravirov Updates"));
        // Must be set before makeImage, which writes the archive to this path and hashes it.
        image_ = folder_ + QStringLiteral("/Kalvor-Ravirov-9.0.0-macos.dmg");
        makeImage(QStringLiteral("9.0.0"), true, true);
    }

    // The disk image: the new bundle at the top level of a tar archive.
    void makeImage(const QString& version, bool withBundle, bool withExecutable) {
        // Removed with everything in it on return, so only the archive stays.
        QTemporaryDir contents;
        if (withBundle) {
            const QString bundle = contents.filePath(bundleName);
            writeBundle(bundle, version, "new build");
            // Removing the program afterwards leaves a bundle with a readable version but nothing
            // to start.
            if (!withExecutable) QFile::remove(bundle + QStringLiteral("/Contents/MacOS/Kalvor Ravirov"));
        } else {
            writeTestFile(contents.filePath(QStringLiteral("README")), "nothing here");
        }
        QProcess tar;
        // Packing "." relative to the contents folder keeps absolute paths out of the archive, so
        // the fake attach puts the bundle directly under the mount point.
        tar.start(QStringLiteral("tar"), {QStringLiteral("-cf"), image_, QStringLiteral("-C"),
                                          contents.path(), QStringLiteral(".")});
        tar.waitForFinished();
        // Renewed with every image, so that runs without an explicit digest get past the checksum
        // and fail, if at all, for the reason under test.
        imageDigest_ = QString::fromLatin1(
            QCryptographicHash::hash(readTestFile(image_), QCryptographicHash::Sha256).toHex());
    }

    struct Run {
        int exitCode = -1;
        QString status;
        QString log;
    };

    // The number of checks is built into the script text, while the digest is passed as an
    // argument. An empty digest stands for that of the current image.
    Run runScript(qint64 processId, const QString& requestedBundle, int quitWaitChecks = 2,
                  const QString& expectedDigest = QString()) {
        ::setenv("KALVOR_TEST_SYSTEM_ROOT", QFile::encodeName(root_).constData(), 1);
        // The root variable is set only around this call, so the fake paths have to be taken over
        // into the script text here; the child process no longer sees the variable.
        const QByteArray script = updateInstallScript(InstallScriptTools::ofThisSystem(), quitWaitChecks);
        ::unsetenv("KALVOR_TEST_SYSTEM_ROOT");
        script_ = folder_ + QStringLiteral("/kalvor-cleaner-macos-updater-1.sh");
        EXPECT_TRUE(writeInstallScript(script_, script));
        EXPECT_EQ(fileMode(script_), 0700u);

        const QString logFile = home_.path() + QStringLiteral("/Library/Logs/Kalvor Ravirov/updater-1.log");
        const QString statusFile = home_.path() + QStringLiteral("/data/last-update-status");
        // The script takes these arguments by position: process id, bundle, image, log, status
        // file, expected version, expected digest, executable. The version is fixed at 9.0.0, so
        // an image with another one must fail. The time limit keeps a hanging script from blocking
        // the test run.
        const ProcessResult result = blockingWait(
            runProcess({QStringLiteral("/bin/sh"),
                        {script_, QString::number(processId), requestedBundle, image_, logFile, statusFile,
                         QStringLiteral("9.0.0"), expectedDigest.isEmpty() ? imageDigest_ : expectedDigest,
                         requestedBundle + QStringLiteral("/Contents/MacOS/Kalvor Ravirov")},
                        {{QStringLiteral("TMPDIR"), work_.filePath(QStringLiteral("tmp"))}},
                        30s}));
        return Run{result.exitCode, QString::fromUtf8(readTestFile(statusFile)).trimmed(),
                   QString::fromUtf8(readTestFile(logFile))};
    }

    QByteArray executableOf(const QString& bundle) const {
        return readTestFile(bundle + QStringLiteral("/Contents/MacOS/Kalvor Ravirov"));
    }
    // Each start adds a line to the file, so comparing the result with a single path also proves
    // that there was just one start.
    QString opened() const {
        return QString::fromUtf8(readTestFile(root_ + QStringLiteral("/opened"))).trimmed();
    }

    TemporaryHome home_;
    QTemporaryDir work_;
    QString root_;
    QString applications_;
    QString bundle_;
    QString folder_;
    QString image_;
    QString imageDigest_;
    QString script_;
};

TEST_F(UpdateInstallScriptTest, SuccessSwapsTheBundleAndLeavesNothingBehind) {
    const Run run = runScript(endedProcessId(), bundle_);
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    EXPECT_EQ(executableOf(bundle_), "new build");
    // An exact listing also catches a staged copy or a backup of the old bundle left beside the
    // new one.
    EXPECT_EQ(folderEntries(applications_), QStringList{bundleName});
    EXPECT_EQ(run.status, QStringLiteral("installed:") + bundle_);
    EXPECT_EQ(opened(), bundle_);
    EXPECT_FALSE(QFileInfo::exists(script_));
    EXPECT_FALSE(QFileInfo::exists(folder_)) << "the package and its folder are deleted";
    EXPECT_EQ(folderEntries(work_.filePath(QStringLiteral("tmp"))), QStringList()) << "mount folder removed";
    EXPECT_TRUE(run.log.contains(QStringLiteral("] updater started\nrequested_app=") + bundle_ +
                                 QStringLiteral("\ndmg=") + image_ + QLatin1Char('\n')));
    EXPECT_TRUE(run.log.contains(QStringLiteral("] update installed; starting app")));
}

TEST_F(UpdateInstallScriptTest, VersionMismatchLeavesTheOldBundleUntouched) {
    // makeImage renews the digest too, so the checksum matches and only 9.9.9 against the expected
    // 9.0.0 can stop the run.
    makeImage(QStringLiteral("9.9.9"), true, true);
    const Run run = runScript(endedProcessId(), bundle_);
    EXPECT_EQ(run.exitCode, 27);
    EXPECT_EQ(executableOf(bundle_), "old build");
    EXPECT_EQ(folderEntries(applications_), QStringList{bundleName});
    EXPECT_EQ(run.status, QStringLiteral("failed:27"));
    EXPECT_TRUE(run.log.contains(QStringLiteral("installed version 9.9.9 does not match 9.0.0")));
    EXPECT_TRUE(run.log.contains(QStringLiteral("updater failed: 27")));
    EXPECT_EQ(opened(), bundle_) << "the previous version is started again";
    EXPECT_FALSE(QFileInfo::exists(script_));
    EXPECT_TRUE(QFileInfo::exists(image_)) << "the verified package is kept";
}

TEST_F(UpdateInstallScriptTest, FailedSwapPutsThePreviousBundleBackAndSaysSo) {
    // The fake PlistBuddy prints the version before it deletes the staged copy. The version check
    // therefore passes, and the run fails only once the old bundle has been moved aside.
    writeTestFile(root_ + QStringLiteral("/lose-staging"), "");
    const Run run = runScript(endedProcessId(), bundle_);
    EXPECT_EQ(run.exitCode, 28);
    EXPECT_EQ(run.status, QStringLiteral("failed:28:restored"));
    EXPECT_EQ(executableOf(bundle_), "old build") << "the previous version is back in its place";
    EXPECT_EQ(folderEntries(applications_), QStringList{bundleName}) << "nothing is left beside it";
    EXPECT_TRUE(run.log.contains(QStringLiteral("updater failed: 28")));
    EXPECT_EQ(opened(), bundle_) << "the previous version is started again";

    // Feeds the status written by the script to the reader the application uses, which proves that
    // both agree on the `failed:28:restored` format.
    const QString statusFile = home_.path() + QStringLiteral("/data/last-update-status");
    const std::optional<UpdateInstallStatus> status = consumeInstallStatusFile(statusFile);
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->success);
    EXPECT_EQ(status->message,
              QStringLiteral("Не удалось установить обновление. Текущая версия восстановлена; "
                             "подробности сохранены в журнале Kalvor Ravirov."));
}

TEST_F(UpdateInstallScriptTest, ImagesWithoutTheExpectedBundleAreRefused) {
    struct Case {
        bool withBundle;
        bool withExecutable;
        int code;
    };
    // An image without the bundle gives 21, a bundle without its program gives 25. Both cases can
    // share one fixture because a failed run leaves the old bundle and the folder for the next
    // image in place.
    for (const Case c : {Case{false, false, 21}, Case{true, false, 25}}) {
        makeImage(QStringLiteral("9.0.0"), c.withBundle, c.withExecutable);
        const Run run = runScript(endedProcessId(), bundle_);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_EQ(run.status, QStringLiteral("failed:%1").arg(c.code));
        EXPECT_EQ(executableOf(bundle_), "old build");
        EXPECT_EQ(folderEntries(applications_), QStringList{bundleName});
    }
}

TEST_F(UpdateInstallScriptTest, ImageChangedSinceItWasVerifiedIsNotUsed) {
    // Sixty-four zeros have the length of a SHA-256 digest but are not the digest of this image.
    const Run run = runScript(endedProcessId(), bundle_, 2, QString(64, QLatin1Char('0')));
    EXPECT_EQ(run.exitCode, 22);
    EXPECT_EQ(run.status, QStringLiteral("failed:22"));
    EXPECT_EQ(executableOf(bundle_), "old build");
    // The refusal has to come before mounting, so hdiutil must not have been called with attach.
    EXPECT_FALSE(readTestFile(root_ + QStringLiteral("/calls")).contains("attach"));
}

TEST_F(UpdateInstallScriptTest, OnlyStartingTheNewVersionFailedStillCountsAsInstalled) {
    // The swap is complete when `open` fails, so the new bundle stays. Exit code 26 reports the
    // failed start, while the status still begins with `installed`.
    writeTestFile(root_ + QStringLiteral("/open-exit"), "1");
    const Run run = runScript(endedProcessId(), bundle_);
    EXPECT_EQ(run.exitCode, 26);
    EXPECT_EQ(run.status, QStringLiteral("installed-not-started:") + bundle_);
    EXPECT_EQ(executableOf(bundle_), "new build");
    EXPECT_EQ(folderEntries(applications_), QStringList{bundleName});
}

TEST_F(UpdateInstallScriptTest, CopyStartedFromADiskImageInstallsIntoTheHomeApplications) {
    // This bundle path is never created on disk; it only tells the script where the application
    // was started from. The script has to choose the Applications folder of the home instead and
    // log that choice.
    const QString mounted = work_.filePath(QStringLiteral("Volumes/Kalvor Ravirov/") + bundleName);
    const Run run = runScript(endedProcessId(), mounted);
    const QString target = home_.path() + QStringLiteral("/Applications/") + bundleName;
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    EXPECT_EQ(run.status, QStringLiteral("installed:") + target);
    EXPECT_EQ(executableOf(target), "new build");
    EXPECT_TRUE(run.log.contains(QStringLiteral("using user installation location: ") + target));
}

// A long-running program standing in for the application or for whatever got
// its process id after it ended.
class RunningProgram {
  public:
    RunningProgram() {
        process_.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        // Without this wait id() could still return 0.
        process_.waitForStarted();
    }
    ~RunningProgram() {
        // Kill and wait together make sure that no sleep process outlives the test.
        process_.kill();
        process_.waitForFinished();
    }
    qint64 id() const { return process_.processId(); }
    // Waits up to two seconds, so a signal that was just sent has time to take effect. For a
    // program that keeps running, the answer false costs the full two seconds.
    bool ended() {
        process_.waitForFinished(2000);
        return process_.state() == QProcess::NotRunning;
    }

  private:
    QProcess process_;
};

TEST_F(UpdateInstallScriptTest, ProcessIdOfAnotherProgramIsNeverSignalled) {
    RunningProgram other;
    // Imitates a line of ps with the id padded to six places, so 4321 becomes "  4321
    // /usr/bin/sleep". The id is alive, but its command is not the executable of the bundle.
    writeTestFile(root_ + QStringLiteral("/processes"),
                  QByteArray::number(other.id()).rightJustified(6) + " /usr/bin/sleep\n");
    const Run run = runScript(other.id(), bundle_, 1);
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral("is no longer the application; not signalled")));
    EXPECT_FALSE(other.ended());
}

TEST_F(UpdateInstallScriptTest, ApplicationThatDoesNotQuitIsAskedTo) {
    RunningProgram application;
    // Here the same kind of sleep process is listed under the executable path of the bundle, so
    // the script has to take it for the application and end it before the swap.
    writeTestFile(root_ + QStringLiteral("/processes"),
                  QByteArray::number(application.id()).rightJustified(6) + ' ' + QFile::encodeName(bundle_) +
                      "/Contents/MacOS/Kalvor Ravirov\n");
    const Run run = runScript(application.id(), bundle_);
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    EXPECT_TRUE(application.ended());
    EXPECT_EQ(executableOf(bundle_), "new build");
}

}  // namespace

/*
 * Covers the application's side of an installation: starting the detached script, and later
 * turning the status file it left into one message for the user. The status tests write that file
 * by hand and consume it through UpdateService. The install tests hand UpdateService a prepared
 * download and a context whose exit callback only counts. The script then runs on its own, so they
 * wait for it to delete itself before they read the status.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "domain/updates/update_install_status.h"
#include "domain/updates/update_service.h"
#include "platform/app_storage.h"
#include "platform/private_folder.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

const QString statusFileName = QStringLiteral("last-update-status");

struct StatusCase {
    const char* contents;
    bool success;
    const char* message;
};

TEST(UpdateInstallStatus, IsReadOnceAndReportedByWhatHappenedToTheBundle) {
    // The part after the first colon is either a path or the state of the old bundle. Thus
    // `failed:27` reports an unchanged version, while `failed:28:restored` reports one that was
    // put back. A plain `installed` gives the message without the sentence about the path. Empty
    // and unknown contents count as failures, and their message says nothing about the state of
    // the bundle.
    const StatusCase cases[] = {
        {"installed:/Applications/Kalvor Ravirov.app\n", true,
         "Обновление Kalvor Ravirov успешно установлено. Открыта новая копия: /Applications/Kalvor "
         "Ravirov.app"},
        {"installed", true, "Обновление Kalvor Ravirov успешно установлено."},
        {"installed-not-started:/Applications/Kalvor Ravirov.app", true,
         "Обновление Kalvor Ravirov успешно установлено. Новая копия не запустилась. Откройте её вручную: "
         "/Applications/Kalvor Ravirov.app"},
        {"failed:27\n", false,
         "Не удалось установить обновление. Текущая версия не изменялась; подробности сохранены в журнале "
         "Kalvor Ravirov."},
        {"failed:28:restored", false,
         "Не удалось установить обновление. Текущая версия восстановлена; подробности сохранены в журнале "
         "Kalvor Ravirov."},
        {"failed:28:not-restored", false,
         "Не удалось установить обновление, и прежнюю версию не удалось вернуть на место; подробности "
         "сохранены в журнале Kalvor Ravirov."},
        {"", false, "Не удалось установить обновление; подробности сохранены в журнале Kalvor Ravirov."},
        {"pending\n", false,
         "Не удалось установить обновление; подробности сохранены в журнале Kalvor Ravirov."},
    };
    // Has to exist before the data path is asked for, so that the status file lands in the
    // temporary home.
    TemporaryHome home;
    const UpdateService service;
    const QString path = AppStorage::dataPath(statusFileName);
    for (const auto& c : cases) {
        writeTestFile(path, c.contents);
        const auto status = service.consumeInstallStatus();
        ASSERT_TRUE(status.has_value()) << c.contents;
        EXPECT_EQ(status->success, c.success) << c.contents;
        EXPECT_EQ(status->message, QString::fromUtf8(c.message)) << c.contents;
        // Reading removes the file, which is why the second call has nothing to report and a later
        // start of the application does not repeat the message.
        EXPECT_FALSE(QFileInfo::exists(path)) << c.contents;
        EXPECT_FALSE(service.consumeInstallStatus().has_value()) << "reported once";
    }
}

TEST(UpdateInstallStatus, UnreadableFileReportsNothing) {
    TemporaryHome home;
    // A folder under the name of the status file cannot be read as a file, not even by a
    // privileged user, for whom removed permissions would make no difference.
    QDir().mkpath(AppStorage::dataPath(statusFileName));
    EXPECT_FALSE(UpdateService().consumeInstallStatus().has_value());
}

// The application as the install test sees it: a bundle in the temporary home
// whose process has already ended, and an exit that is only recorded.
class UpdateInstallTest : public ::testing::Test {
  protected:
    UpdateInstallTest() {
        QProcess ended;
        ended.start(QStringLiteral("/bin/true"));
        ended.waitForStarted();
        // The id has to be read while QProcess still knows it, that is, before the wait for the
        // end.
        const qint64 endedId = ended.processId();
        ended.waitForFinished();
        const QString executable =
            home_.path() + QStringLiteral("/Applications/Kalvor Ravirov.app/Contents/MacOS/Kalvor Ravirov");
        writeTestFile(executable, "current build");
        // The callback refers to this fixture, which outlives the service made in each test. The
        // last value keeps the wait for the application to a single check.
        context_ = UpdateInstallContext{endedId, executable, [this] { ++exits_; }, 1};
    }

    // The digest is computed from the same bytes that are written, so the download is valid until
    // a test damages it. Each call writes the file again.
    UpdateDownload verifiedDownload() const {
        const QString folder = *createPrivateFolder(home_.path(), QStringLiteral("Kalvor Ravirov Updates"));
        const QString file = folder + QStringLiteral("/Kalvor-Ravirov-9.0.0-macos.dmg");
        writeTestFile(file, "disk image");
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash("disk image", QCryptographicHash::Sha256).toHex());
        return UpdateDownload{file, QStringLiteral("9.0.0"), digest};
    }

    // The status file once the detached script has ended (it deletes itself last).
    static QString finalStatus(const QString& statusFile, const QString& script) {
        // The detached script is not a child that could be waited for, so its own file serves as
        // the signal. After 20 seconds the status is returned as it stands, and the comparison
        // then shows how far the script came.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && QFileInfo::exists(script)) QThread::msleep(50);
        return QString::fromUtf8(readTestFile(statusFile)).trimmed();
    }

    TemporaryHome home_;
    UpdateInstallContext context_;
    int exits_ = 0;
};

TEST_F(UpdateInstallTest, ScriptReportsTheMissingDiskImageToolOfThisMachine) {
    const UpdateDownload download = verifiedDownload();
    // No fake system root is set here, so the script looks for the tools of the machine itself.
    // The expected code 20 needs a machine without the macOS disk image tool, such as one running
    // Linux.
    const UpdateService service(UpdateServer::ofThisBuild(), ReleaseVersion::ofThisBuild(), context_);
    ASSERT_TRUE(service.install(download));
    // The exit is already requested when install returns, and only once.
    EXPECT_EQ(exits_, 1);

    const QString folder = QFileInfo(download.file).absolutePath();
    // install reports only success or failure, so the path of the script is rebuilt from the
    // package folder and the process id in the context.
    const QString script =
        folder + QStringLiteral("/kalvor-cleaner-macos-updater-%1.sh").arg(context_.processId);
    EXPECT_EQ(finalStatus(AppStorage::dataPath(statusFileName), script), QStringLiteral("failed:20"));
    EXPECT_EQ(folderEntries(folder), QStringList{QFileInfo(download.file).fileName()})
        << "the script deleted itself and kept the package";
    const QStringList logs = folderEntries(home_.path() + QStringLiteral("/Library/Logs/Kalvor Ravirov"));
    ASSERT_EQ(logs.size(), 1);
    // Only the fixed start and end of the name are compared, because the part between them differs
    // from run to run.
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("updater-")) && logs[0].endsWith(QStringLiteral(".log")));
}

TEST_F(UpdateInstallTest, NothingStartsWhenThePackageIsGoneOrItsFolderIsShared) {
    const UpdateService service(UpdateServer::ofThisBuild(), ReleaseVersion::ofThisBuild(), context_);
    UpdateDownload download = verifiedDownload();
    QFile::remove(download.file);
    EXPECT_FALSE(service.install(download));

    download = verifiedDownload();
    // Opens the folder to other users, mode 0707, while the file and its digest stay valid. The
    // refusal can therefore come only from the folder.
    QFile::setPermissions(QFileInfo(download.file).absolutePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                                       QFile::ExeOwner | QFile::ReadOther |
                                                                       QFile::WriteOther | QFile::ExeOther);
    EXPECT_FALSE(service.install(download));
    // A refused install must leave the application running and write no status, or the next start
    // would report an installation that never began.
    EXPECT_EQ(exits_, 0);
    EXPECT_FALSE(QFileInfo::exists(AppStorage::dataPath(statusFileName)));
}

}  // namespace

/*
 * Hands a downloaded package to the detached install script and then ends the application. The
 * script is written and started before the exit is requested, because it waits for this process to
 * end before it replaces the bundle. Any failure before that returns false and leaves the
 * application running.
 */
#include "domain/updates/update_installer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "domain/updates/update_install_script.h"
#include "domain/updates/update_service.h"
#include "platform/app_storage.h"
#include "platform/private_folder.h"

namespace {

// The executable lies in "Contents/MacOS" of the bundle.
QString bundleOf(const QString& executablePath) {
    // For "/Applications/A.app/Contents/MacOS/A" the folder is
    // "/Applications/A.app/Contents/MacOS", and two steps up give "/Applications/A.app".
    return QDir::cleanPath(QFileInfo(executablePath).absolutePath() + QStringLiteral("/../.."));
}

// Only the folder is made here; the script creates the file. The milliseconds in the name give
// separate runs separate logs.
std::optional<QString> prepareLogFile() {
    const QString folder =
        AppStorage::homeOrTemporaryDirectory() + QStringLiteral("/Library/Logs/Kalvor Ravirov");
    if (!QDir().mkpath(folder)) return std::nullopt;
    return folder + QStringLiteral("/updater-") + QString::number(QDateTime::currentMSecsSinceEpoch()) +
           QStringLiteral(".log");
}

// The name is fixed, so a new run overwrites the outcome of the one before.
std::optional<QString> prepareStatusFile() {
    if (!QDir().mkpath(AppStorage::dataDirectory())) return std::nullopt;
    return AppStorage::dataPath(QStringLiteral("last-update-status"));
}

}  // namespace

bool startUpdateInstall(const UpdateDownload& download, const UpdateInstallContext& context) {
    const QFileInfo package(download.file);
    // The script is written to this folder and run from it, so the folder must still be private
    // now, not only when it was made.
    if (!package.isFile() || !isPrivateFolder(package.absolutePath())) return false;
    const auto logFile = prepareLogFile();
    const auto statusFile = prepareStatusFile();
    if (!logFile || !statusFile) return false;

    const QString script = package.absolutePath() + QStringLiteral("/kalvor-cleaner-macos-updater-") +
                           QString::number(context.processId) + QStringLiteral(".sh");
    // The script is created exclusively, so one left under the same process id would make the
    // write fail.
    QFile::remove(script);
    if (!writeInstallScript(
            script, updateInstallScript(InstallScriptTools::ofThisSystem(), context.quitWaitChecks))) {
        return false;
    }
    // The order is the script's interface: the first item becomes $0, which the script deletes at
    // its end, and the rest become $1 to $8.
    const QStringList arguments = {script,
                                   QString::number(context.processId),
                                   bundleOf(context.executablePath),
                                   package.absoluteFilePath(),
                                   *logFile,
                                   *statusFile,
                                   download.version,
                                   download.sha256,
                                   context.executablePath};
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), arguments, QStringLiteral("/"))) {
        // A script that never started cannot delete itself.
        QFile::remove(script);
        return false;
    }
    context.exitApplication();
    return true;
}

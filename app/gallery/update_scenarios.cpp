/*
 * Supplies the gallery with pictures of the update dialog, the installer launcher and the about
 * page. Update pictures take the state of a freshly built dialog, let a small function alter it
 * and show the result; the later steps build on the earlier ones, from available to verified.
 * Launcher pictures are steered by their input instead: either a path for the user's choices or a
 * progress file that is written just before the launcher is created.
 */
#include <QTemporaryDir>

#include "domain/updates/update_service.h"
#include "gallery/gallery_registry.h"
#include "platform/flushed_file.h"
#include "ui/pages/settings/about_page.h"
#include "ui/pages/updates/installer_launcher.h"
#include "ui/pages/updates/update_dialog.h"

namespace {

const QSize kDialogSize(600, 560);
const QSize kLauncherSize(900, 600);

const UpdateService& galleryUpdateService() {
    static const UpdateService service;
    return service;
}

UpdateInfo offeredRelease() {
    UpdateInfo info;
    info.version = QStringLiteral("1.0.33");
    info.newer = true;
    info.package =
        UpdatePackage{QStringLiteral("macos"), QUrl(), QString(64, QLatin1Char('a')), 48 * 1024 * 1024};
    return info;
}

// The dialog in a given state, drawn inside the gallery's window.
QWidget* updateDialog(const std::function<void(UpdateSessionState&)>& shape) {
    UpdateInfo current = offeredRelease();
    current.newer = false;
    auto* dialog = new UpdateDialog(galleryUpdateService(), current);
    dialog->setWindowFlags(Qt::Widget);
    UpdateSessionState state = dialog->state();
    shape(state);
    dialog->showState(state);
    return dialog;
}

void addUpdateDialogScenarios(GalleryRegistry& registry) {
    registry.add({"update-dialog-checking", kDialogSize, [] {
                      return updateDialog(
                          [](UpdateSessionState& state) { state = UpdateSessionState::initial(); });
                  }});
    registry.add(
        {"update-dialog-current", kDialogSize, [] { return updateDialog([](UpdateSessionState&) {}); }});
    registry.add({"update-dialog-check-failed", kDialogSize, [] {
                      return updateDialog([](UpdateSessionState& state) {
                          // The dialog was built with release info, so it has to be dropped here
                          // for a check that brought no answer.
                          state.info.reset();
                          state.step = UpdateStep::checkFailed;
                          state.failure = QStringLiteral("Сервер обновлений не ответил вовремя.");
                      });
                  }});
    // Shared first step of the later pictures. The info must be assigned before the version is
    // read from it, which gives 1.0.33. The lambdas below capture this one by value, so a stored
    // builder does not depend on the locals of this function.
    const auto available = [](UpdateSessionState& state) {
        state.newer = true;
        state.info = offeredRelease();
        state.latestVersion = state.info->version;
        state.step = UpdateStep::available;
    };
    registry.add({"update-dialog-available", kDialogSize, [available] { return updateDialog(available); }});
    registry.add({"update-dialog-downloading", kDialogSize, [available] {
                      return updateDialog([available](UpdateSessionState& state) {
                          available(state);
                          state.step = UpdateStep::downloading;
                          state.progress = 0.42;
                      });
                  }});
    registry.add({"update-dialog-download-failed", kDialogSize, [available] {
                      return updateDialog([available](UpdateSessionState& state) {
                          available(state);
                          state.step = UpdateStep::downloadFailed;
                          state.failure =
                              QStringLiteral("SHA-256 загруженного файла не совпадает с манифестом.");
                      });
                  }});
    // Needs available to run first, because the checksum of the download is copied from the
    // release info and so always matches it. The version and the file name are written out and
    // have to follow offeredRelease by hand.
    const auto verified = [available](UpdateSessionState& state) {
        available(state);
        state.progress = 1;
        state.download = UpdateDownload{
            QStringLiteral("/tmp/Kalvor Ravirov Updates.x1Y2z3/Kalvor-Ravirov-1.0.33-macos.dmg"),
            QStringLiteral("1.0.33"), state.info->package.sha256};
        state.step = UpdateStep::verified;
    };
    registry.add({"update-dialog-verified", kDialogSize, [verified] { return updateDialog(verified); }});
    registry.add({"update-dialog-install-failed", kDialogSize, [verified] {
                      return updateDialog([verified](UpdateSessionState& state) {
                          verified(state);
                          // Only the step changes: the finished download stays in the state, and
                          // no failure text is set, unlike in the check and download failures.
                          state.step = UpdateStep::installFailed;
                      });
                  }});
}

// A launcher that starts and ends nothing, following a progress file written
// for the picture.
InstallerLauncher* launcher(const std::optional<QByteArray>& progress) {
    // The folder is shared by all launchers and removed with its contents when the process ends,
    // so the files outlast any single picture.
    static QTemporaryDir folder;
    static int files = 0;
    // The counter gives each launcher its own path, choices-0, choices-1 and so on, so a picture
    // never picks up the progress of another.
    const QString choices = folder.filePath(QStringLiteral("choices-%1").arg(files++));
    InstallerEnvironment environment;
    environment.startDetached = [](const QString&, const QStringList&) { return false; };
    // Does nothing, so that a launcher cannot end the gallery itself.
    environment.exitApplication = [] {};
    // The picture shows the finished state, not what follows it.
    environment.autoFinishDelay = std::chrono::hours(1);
    if (!progress) return new InstallerLauncher(choices, std::nullopt, environment);
    // The file has to exist before the launcher that follows it is created. For the third launcher
    // it is choices-2.progress, and in this mode no choices path is passed.
    writeFileFlushed(choices + QStringLiteral(".progress"), *progress);
    return new InstallerLauncher(std::nullopt, choices + QStringLiteral(".progress"), environment);
}

void addInstallerScenarios(GalleryRegistry& registry) {
    registry.add({"installer-choice", kLauncherSize, [] { return launcher(std::nullopt); }});
    registry.add({"installer-choice-portable-narrow", QSize(700, 720), [] {
                      InstallerLauncher* result = launcher(std::nullopt);
                      // The mode is switched on the launcher's session after construction, so this
                      // picture differs from the plain choice only in mode and size.
                      result->session().selectMode(false);
                      return result;
                  }});
    registry.add(
        {"installer-preparing", kLauncherSize, [] { return launcher(QByteArray("phase=preparing\n")); }});
    registry.add(
        {"installer-installing", kLauncherSize, [] { return launcher(QByteArray("phase=installing\n")); }});
    registry.add(
        {"installer-completed", kLauncherSize, [] { return launcher(QByteArray("phase=completed\n")); }});
    registry.add({"installer-completed-warning", kLauncherSize, [] {
                      // A progress file holds one key=value pair per line, each ended by a
                      // newline; the warning adds its code and detail after the phase.
                      return launcher(
                          QByteArray("phase=completed\nwarning_code=E7\nwarning_detail=sensor (driver)\n"));
                  }});
    registry.add({"installer-failed", kLauncherSize, [] {
                      return launcher(
                          QByteArray("phase=failed\nfailure_code=E42\nfailure_detail=Access denied (5)\n"));
                  }});
}

}  // namespace

void addUpdateScenarios(GalleryRegistry& registry) {
    addUpdateDialogScenarios(registry);
    addInstallerScenarios(registry);
    registry.add({"about-page", QSize(900, 780), [] { return new AboutPage([] {}); }});
}

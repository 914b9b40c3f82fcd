/*
 * Registers the gallery pictures of the application updater: its page while checking, with results
 * and with an error, and its confirmation, update-all and result dialogs. Small builders make
 * sample applications and casks, combine them into scans and those into page states, which the
 * page shows without a scan being run. The confirmation and update-all dialogs draw on the same
 * scans, so a changed sample item can alter the page and a dialog together. Each registered
 * function builds its widget anew when it is called.
 */
#include <QDialog>

#include "bridge/bridge_runner.h"
#include "domain/applications/application_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_recorder.h"
#include "domain/settings/app_settings_service.h"
#include "gallery/gallery_registry.h"
#include "ui/pages/applications/application_updater_dialogs.h"
#include "ui/pages/applications/application_updater_page.h"

namespace {

const QSize kPageSize(1180, 860);
const QSize kDialogSize(600, 290);
const QSize kUpdateAllDialogSize(600, 360);
const QSize kResultDialogSize(640, 260);

// No bridge: the scenarios show prepared states and never ask it.
std::shared_ptr<const ApplicationService> galleryService() {
    // Static because the journal is built on the settings and the runner on the journal's
    // recorder: all three stay alive until the program ends, whichever page still uses them. They
    // are declared in order of dependence.
    static const AppSettingsService settings;
    static const ActivityLogService journal(settings);
    static const BridgeRunner runner(journalRecorder(journal),
                                     processBridgeTransport([] { return QStringList(); }));
    return std::make_shared<ApplicationService>(runner);
}

UpdateCenterApplication galleryItem(char digit, const QString& name, const QString& status) {
    UpdateCenterApplication item;
    // Repeats one character to 64, so each item of a scan needs a character of its own to keep its
    // id distinct.
    item.id = QString(64, QLatin1Char(digit));
    item.name = name;
    // Lower-cases the name and drops its spaces: "Mail Pro" becomes com.example.mailpro.
    item.bundleId = QStringLiteral("com.example.") + name.toLower().remove(QLatin1Char(' '));
    item.installedVersion = QStringLiteral("4.2.1");
    item.latestVersion = QStringLiteral("4.3.0");
    item.status = status;
    item.backend = QStringLiteral("sparkle");
    item.source = QStringLiteral("core");
    item.publisher = QStringLiteral("Example Software Ltd.");
    return item;
}

ApplicationUpdate galleryCask(char digit, const QString& name, const QString& from, const QString& to) {
    ApplicationUpdate update;
    update.id = QString(64, QLatin1Char(digit));
    update.name = name;
    update.installedVersion = from;
    update.availableVersion = to;
    update.manager = QStringLiteral("brew");
    update.packageId = name.toLower();
    update.canUpdate = true;
    return update;
}

// One sample for each status used here, but two for update_available: one that needs the
// application closed and one that needs administrator rights. The order matters beyond the list,
// as the confirmation dialog takes the first item.
UpdateCenterScan galleryUpdateCenter() {
    UpdateCenterScan scan;
    UpdateCenterApplication direct =
        galleryItem('a', QStringLiteral("Studio Render"), QStringLiteral("update_available"));
    // The product is computed in int, 192937984 here; a sample of 2048 MiB or more would overflow
    // before it is stored.
    direct.downloadSizeBytes = 184 * 1024 * 1024;
    direct.requiresAppClose = true;
    UpdateCenterApplication admin =
        galleryItem('b', QStringLiteral("Mail Pro"), QStringLiteral("update_available"));
    admin.requiresAdmin = true;
    admin.downloadSizeBytes = 62 * 1024 * 1024;
    UpdateCenterApplication failed =
        galleryItem('c', QStringLiteral("Terminal Pro"), QStringLiteral("check_failed"));
    failed.updateError = QStringLiteral("sparkle_appcast_missing_signature");
    UpdateCenterApplication store = galleryItem('d', QStringLiteral("Pages"), QStringLiteral("app_store"));
    store.backend = QStringLiteral("app_store");
    store.publisher = QStringLiteral("Apple");
    UpdateCenterApplication unsupported =
        galleryItem('e', QStringLiteral("Legacy Tool"), QStringLiteral("unsupported"));
    unsupported.backend = QStringLiteral("manual");
    unsupported.source = QStringLiteral("unsupported");
    scan.items = {direct,      admin,
                  failed,      store,
                  unsupported, galleryItem('f', QStringLiteral("Notes Plus"), QStringLiteral("current"))};
    return scan;
}

ApplicationUpdateScan galleryHomebrew() {
    ApplicationUpdateScan scan;
    scan.manager = QStringLiteral("brew");
    scan.items = {
        galleryCask('1', QStringLiteral("Firefox"), QStringLiteral("126.0"), QStringLiteral("127.0.1")),
        galleryCask('2', QStringLiteral("Slack"), QStringLiteral("4.38.121"), QStringLiteral("4.39.90")),
        galleryCask('3', QStringLiteral("VLC"), QStringLiteral("3.0.20"), QStringLiteral("3.0.21"))};
    return scan;
}

QWidget* galleryPage(ApplicationUpdaterState state) {
    auto* page = new ApplicationUpdaterPage(galleryService());
    page->showState(std::move(state));
    return page;
}

QWidget* galleryDialog(QDialog* dialog) {
    // Clears the dialog's window type so that it can be embedded as an ordinary child widget
    // instead of opening a window of its own.
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

// A check part of the way through: the Homebrew list is in, the update centre's is not. The
// scanning flag is not set here and keeps its default, unlike in the two finished states, which
// clear it.
ApplicationUpdaterState checkingState() {
    ApplicationUpdaterState state;
    state.homebrew = galleryHomebrew();
    state.progress = 57;
    state.stageText = QStringLiteral("Получаем список обновлений");
    return state;
}

ApplicationUpdaterState resultsState() {
    ApplicationUpdaterState state;
    state.scanning = false;
    state.progress = 100;
    state.updateCenter = galleryUpdateCenter();
    state.homebrew = galleryHomebrew();
    return state;
}

// Finished with an error and neither list filled, so the message stands without results.
ApplicationUpdaterState unavailableState() {
    ApplicationUpdaterState state;
    state.scanning = false;
    state.progress = 100;
    state.errorMessage =
        QStringLiteral("Системный модуль Kalvor Ravirov не найден. Переустановите приложение.");
    return state;
}

}  // namespace

void addApplicationUpdaterScenarios(GalleryRegistry& registry) {
    registry.add({"updater-checking", kPageSize, [] { return galleryPage(checkingState()); }});
    registry.add({"updater-results", kPageSize, [] { return galleryPage(resultsState()); }});
    registry.add({"updater-unavailable", kPageSize, [] { return galleryPage(unavailableState()); }});
    registry.add({"updater-update-dialog", kDialogSize, [] {
                      return galleryDialog(
                          UpdateConfirmationDialog::forVerifiedUpdate(galleryUpdateCenter().items.first()));
                  }});
    registry.add(
        {"updater-cask-dialog", kDialogSize,
         [] { return galleryDialog(UpdateConfirmationDialog::forCask(galleryHomebrew().items.first())); }});
    registry.add({"updater-update-all-dialog", kUpdateAllDialogSize, [] {
                      // The plan is worked out from the same state as the results page, so the
                      // dialog follows the sample items rather than a list of its own.
                      ApplicationUpdaterState state = resultsState();
                      return galleryDialog(new UpdateAllDialog(state.updateAllPlan()));
                  }});
    registry.add(
        {"updater-result-dialog", kResultDialogSize, [] {
             // One name from the update centre's sample and one from the Homebrew sample, with a
             // different reason each.
             const QList<ApplicationUpdateFailure> failures{
                 {QStringLiteral("Studio Render"),
                  QStringLiteral("Приложение не закрылось. Обновление не устанавливалось.")},
                 {QStringLiteral("Slack"), QStringLiteral("Не удалось запустить установку обновления.")}};
             return galleryDialog(new UpdateAllResultDialog(failures));
         }});
}

/*
 * Registers pictures of the large files page and of the dialogs for choosing storages and removing
 * files. One made-up list of seven files and one of two storages feed the scenarios: withResult()
 * and scanning() turn them into page states, and the removal dialogs take slices of the file list.
 * Pages are built on shared services that are created with the first page and live until the
 * program ends. Widgets are returned without a parent, and the renderer takes them over by adding
 * them to its window's layout.
 */
#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "domain/storage/large_file_background_scanner.h"
#include "domain/storage/removal_notice.h"
#include "gallery/gallery_registry.h"
#include "l10n/format_bytes.h"
#include "shell/bridge_clients.h"
#include "ui/components/dialog_presenter.h"
#include "ui/pages/storage/connected_storage_dialog.h"
#include "ui/pages/storage/large_file_removal_dialog.h"
#include "ui/pages/storage/large_files_page.h"
#include "ui/pages/storage/storage_page_parts.h"

namespace {

const QSize kPageSize(1180, 900);
const QSize kShortPageSize(1180, 640);
const QSize kNarrowPageSize(780, 1500);
constexpr qint64 kMebibyte = 1024 * 1024;
const QString kCloudId(64, QLatin1Char('c'));
const QString kNasId(64, QLatin1Char('d'));

// Services that reach no bridge: the pictures show states, they run nothing.
struct GalleryServices {
    // Members are built in this order and each may use only those above it: the journal needs the
    // settings, the clients need the journal and exclusions, and the scanner needs the clients'
    // plans.
    AppSettingsService settings;
    ActivityLogService journal{settings};
    ExclusionService exclusions;
    BridgeClients clients{journal, exclusions, [] { return QStringList(); }};
    LargeFileBackgroundScanner scanner{clients.plans};
};

GalleryServices& services() {
    static GalleryServices instance;
    return instance;
}

CleanupPlanItemResult largeFile(int number, const QString& path, qint64 mebibytes) {
    CleanupPlanItemResult item;
    // The number in hex, padded on the left with zeros to 64 characters: 1 becomes 63 zeros and a
    // 1. Numbers must differ within a list, since rows are selected by id.
    item.id = QString::number(number, 16).rightJustified(64, QLatin1Char('0'));
    item.path = path;
    // The product needs 64 bits: 38912 MiB is 38 GiB, or 40,802,189,312 bytes.
    item.sizeBytes = mebibytes * kMebibyte;
    item.size = formatBytes(item.sizeBytes, ByteStyle::PlanTotal);
    item.action = QStringLiteral("move_to_recycle_bin");
    return item;
}

// Positions matter to the callers. withResult() selects among the first two files, one removal
// dialog shows files 1 to 3 and the other files 3 to 5. Files 4 and 5 lie under the cloud folder
// and the network source named in storages(), so their paths must change together.
QList<CleanupPlanItemResult> largeFiles() {
    return {largeFile(1, QStringLiteral("/Users/anna/VMs/Windows 11.utm"), 38912),
            largeFile(2, QStringLiteral("/Users/anna/Downloads/Xcode_16.xip"), 7340),
            largeFile(3, QStringLiteral("/Volumes/Photo Disk/Archive/2023 Wedding RAW.zip"), 5210),
            largeFile(4, QStringLiteral("/Users/anna/Cloud/Projects/render-final.mov"), 2304),
            largeFile(5, QStringLiteral("//nas/media/Films/Nordic Lights (2019).mkv"), 1843),
            largeFile(6, QStringLiteral("/Users/anna/Movies/Screen Recording 2024-03-05.mov"), 912),
            largeFile(7, QStringLiteral("/Users/anna/Downloads/ubuntu-24.04-desktop-amd64.iso"), 5836)};
}

ConnectedStorageScan storages() {
    return {{{kCloudId, QStringLiteral("Cloud Drive"), QStringLiteral("/Users/anna/Cloud"),
              QStringLiteral("cloud sync folder"), QString(), 0, 0, true},
             {kNasId, QStringLiteral("media"), QStringLiteral("/Volumes/media"), QStringLiteral("smbfs"),
              QStringLiteral("//nas/media"), 4'000'000'000'000, 1'250'000'000'000, false}},
            QStringLiteral("core")};
}

LargeFilesState withResult() {
    LargeFilesState state;
    state.busy = false;
    state.storagesLoading = false;
    state.storages = storages();
    CleanupPlanResult plan;
    plan.ruleId = QStringLiteral("downloads_large_files");
    plan.digest = QString(64, QLatin1Char('a'));
    plan.source = QStringLiteral("core");
    plan.items = largeFiles();
    plan.limit = 500;
    // Adds up to 62357 MiB for the seven files, about 60.9 GiB, so the total text agrees with the
    // rows.
    for (const CleanupPlanItemResult& item : plan.items) plan.totalBytes += item.sizeBytes;
    plan.totalText = formatBytes(plan.totalBytes, ByteStyle::PlanTotal);
    // Given in local time, so the moment shifts with the machine's time zone while the local clock
    // reading stays 09:07.
    const qint64 march = QDateTime(QDate(2026, 3, 5), QTime(9, 7)).toMSecsSinceEpoch();
    for (const CleanupPlanItemResult& item : plan.items) state.fileTimes.insert(item.path, {march, march});
    state.result = plan;
    state.focusedRow = 1;
    state.selection.toggle({plan.items.at(0).id, plan.items.at(1).id}, plan.items.at(1).id, true, false);
    state.selection.toggle({plan.items.at(0).id, plan.items.at(1).id}, plan.items.at(0).id, true, false);
    return state;
}

// Leaves busy at its default, while the finished states set it to false, so this picture depends
// on that default. 125 seconds is 2 minutes 5 seconds.
LargeFilesState scanning() {
    LargeFilesState state;
    state.storagesLoading = false;
    state.storages = storages();
    state.elapsedSeconds = 125;
    state.progress = {QStringLiteral("/Users/anna"), 2, 3, 184320};
    return state;
}

QWidget* page(LargeFilesState state, bool deletePermanently = false) {
    auto* shown = new LargeFilesPage(services().clients.plans, services().clients.inspections,
                                     services().exclusions, services().scanner, deletePermanently);
    shown->showState(std::move(state));
    return shown;
}

// Takes away the dialog's own window type so that it can sit inside the gallery window. It is
// still a QDialog, so the renderer places it beside the content, outside the language scope.
QWidget* asWidget(QDialog* dialog) {
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

}  // namespace

void addLargeFilesScenarios(GalleryRegistry& registry) {
    registry.add({"large-files-scanning", kPageSize, [] { return page(scanning()); }});
    registry.add({"large-files-scanning-compact", kShortPageSize, [] { return page(scanning()); }});
    registry.add({"large-files-results", kPageSize, [] { return page(withResult()); }});
    registry.add({"large-files-results-narrow", kNarrowPageSize, [] { return page(withResult()); }});
    registry.add({"large-files-removed", kPageSize, [] {
                      QWidget* shown = page(withResult());
                      // The page has no window while it is being built. The zero timer fires once
                      // the renderer runs the event loop, when the page already stands in its
                      // shown window and the notice can attach there. With the page as context,
                      // the call is dropped if the page is destroyed first.
                      QTimer::singleShot(0, shown, [shown] {
                          const RemovalNotice notice = filesRemovalNotice(1, 640 * kMebibyte, false);
                          storage_page_parts::showNotice(shown, notice.source(), false, notice.filled());
                      });
                      return shown;
                  }});
    registry.add({"large-files-cancelled", kPageSize, [] {
                      // The message says that the previous search's result is shown, so the state
                      // has to keep one.
                      LargeFilesState state = withResult();
                      state.message = QStringLiteral(
                          "Сканирование отменено. Показан результат предыдущего завершённого поиска.");
                      return page(std::move(state));
                  }});
    registry.add({"large-files-unavailable", kPageSize, [] {
                      LargeFilesState state;
                      state.busy = false;
                      state.storagesLoading = false;
                      state.result =
                          CleanupPlanResult::unavailable(QStringLiteral("downloads_large_files"), 500, 0, {});
                      state.message = QStringLiteral(
                          "Системный модуль недоступен. Проверьте установку Kalvor Ravirov и повторите "
                          "сканирование.");
                      return page(std::move(state));
                  }});
    registry.add({"large-files-storage-chooser", QSize(700, 420),
                  [] { return asWidget(new ConnectedStorageDialog(storages().items, {kCloudId})); }});
    registry.add({"large-files-removal", QSize(650, 470),
                  [] { return asWidget(new LargeFileRemovalDialog(largeFiles().mid(0, 3), false, false)); }});
    // Files 3 to 5: one on an external volume, one in the cloud folder and one on the network
    // share.
    registry.add({"large-files-removal-cloud", QSize(650, 530),
                  [] { return asWidget(new LargeFileRemovalDialog(largeFiles().mid(2, 3), true, true)); }});
}

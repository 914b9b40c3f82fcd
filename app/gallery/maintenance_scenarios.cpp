/*
 * Registers pictures of the cleanup page, its confirmation, result and error dialogs, and the
 * system scan page. The cleanup pictures grow from one made-up scan: scannedPlans() gives the
 * plans, scannedState() turns them into a session state with a selection, and both the page and
 * the confirmation dialog draw on it. The system scan pictures start from finishedScan() and
 * change single fields. No scan or cleanup is started here; the states are filled by hand and
 * passed to showState() or a dialog's constructor.
 */
#include <QDialog>

#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "domain/cleanup/maintenance_profile_service.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "gallery/gallery_registry.h"
#include "l10n/format_bytes.h"
#include "platform/platform_profile.h"
#include "shell/bridge_clients.h"
#include "ui/pages/cleanup/cleanup_dialogs.h"
#include "ui/pages/cleanup/cleanup_page.h"
#include "ui/pages/health/system_scan_page.h"

namespace {

const QSize kPageSize(1180, 760);
const QSize kNarrowPageSize(900, 1400);
const QSize kDialogSize(840, 680);
const QSize kSmallDialogSize(600, 320);
constexpr qint64 kMebibyte = 1024 * 1024;

// Services that reach no bridge: the pictures show states, they run nothing.
struct GalleryServices {
    // The journal is built from the settings and the clients from the journal and exclusions, so
    // these members must keep their order.
    AppSettingsService settings;
    ActivityLogService journal{settings};
    ExclusionService exclusions;
    BridgeClients clients{journal, exclusions, [] { return QStringList(); }};
    MaintenanceProfileStore profiles;
};

const GalleryServices& services() {
    static const GalleryServices instance;
    return instance;
}

// "Google" in "Library/Caches" gets the path /Users/anna/Library/Caches/Google and the display
// path ~/Library/Caches/Google. The id comes from a hash of folder and name alone, in hex padded
// to 64 characters, so building the same item again in a run gives the same id.
CleanupPlanItemResult item(const QString& name, const QString& folder, qint64 bytes) {
    CleanupPlanItemResult result;
    result.id = QString::number(qHash(folder + name), 16).rightJustified(64, QLatin1Char('0'));
    result.path = QStringLiteral("/Users/anna/") + folder + '/' + name;
    result.displayName = name;
    result.displayPath = QStringLiteral("~/") + folder + '/' + name;
    result.sizeBytes = bytes;
    result.size = formatBytes(bytes, ByteStyle::PlanTotal);
    result.action = QStringLiteral("move_to_recycle_bin");
    return result;
}

CleanupPlanResult plan(const QString& ruleId, const QList<CleanupPlanItemResult>& items) {
    CleanupPlanResult result;
    result.ruleId = ruleId;
    result.digest = QString(64, QLatin1Char('a'));
    result.source = QStringLiteral("core");
    result.items = items;
    result.limit = 5000;
    // The total is summed from the items, so it cannot drift from the rows: the four user cache
    // items give 412 + 268 + 96 + 41 = 817 MiB, and an empty list leaves nothing to add.
    for (const CleanupPlanItemResult& entry : items) result.totalBytes += entry.sizeBytes;
    result.totalText = formatBytes(result.totalBytes, ByteStyle::PlanTotal);
    return result;
}

// Seven items in four rules. The Xcode rule is empty on purpose of coverage: it still gets an
// entry in the state but adds no selection keys.
QList<CleanupPlanResult> scannedPlans() {
    return {
        plan(QStringLiteral("macos_user_cache"),
             {item(QStringLiteral("com.apple.Safari"), QStringLiteral("Library/Caches"), 412 * kMebibyte),
              item(QStringLiteral("com.spotify.client"), QStringLiteral("Library/Caches"), 268 * kMebibyte),
              item(QStringLiteral("Google"), QStringLiteral("Library/Caches"), 96 * kMebibyte),
              item(QStringLiteral("com.microsoft.VSCode.ShipIt"), QStringLiteral("Library/Caches"),
                   41 * kMebibyte)}),
        plan(QStringLiteral("macos_xcode_cache"), {}),
        plan(QStringLiteral("macos_user_logs"),
             {item(QStringLiteral("DiagnosticReports"), QStringLiteral("Library/Logs"), 18 * kMebibyte),
              item(QStringLiteral("JetBrains"), QStringLiteral("Library/Logs"), 7 * kMebibyte)}),
        plan(QStringLiteral("user_temp"),
             {item(QStringLiteral("npm-4711"), QStringLiteral("tmp"), 133 * kMebibyte)})};
}

CleanupSessionState scannedState() {
    // The session is a temporary that ends with this statement, so its state is kept by value. It
    // is built with the same arguments as the page in cleanupPage(), so the state can replace that
    // page's own.
    CleanupSessionState state =
        CleanupSession(services().clients.cleanup(), services().exclusions, services().profiles, false, true)
            .state();
    state.selectedProfile = MaintenanceProfileService::builtInProfiles().first();
    QStringList keys;
    for (const CleanupPlanResult& entry : scannedPlans()) {
        state.plans.insert(entry.ruleId, entry);
        state.planPages.insert(entry.ruleId, {entry});
        for (const CleanupPlanItemResult& planItem : entry.items) keys.append(maintenanceItemKey(planItem));
    }
    state.selection.selectAll(keys);
    // Keys follow the order of plans and items, so index 2 is the Google cache. This comes after
    // selectAll(), which would otherwise cover the change again. The plans must yield at least
    // three keys.
    state.selection.toggle(keys, keys.at(2), false, false);
    state.scanned = true;
    state.trashSelected = true;
    // confirmation() dereferences this value, so it has to be set here. 1536 MiB is 1.5 GiB.
    state.trashBytes = 1536 * kMebibyte;
    return state;
}

// SHAPE runs once, before this returns, on a copy of the new page's own state. It may change
// single fields and keep the rest, or replace the state as a whole.
QWidget* cleanupPage(const std::function<void(CleanupSessionState&)>& shape) {
    auto* page = new CleanupPage(services().clients.cleanup(), services().exclusions, services().profiles,
                                 false, true);
    CleanupSessionState state = page->state();
    shape(state);
    page->showState(std::move(state));
    return page;
}

QWidget* asWidget(QDialog* dialog) {
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

// The keys come from one call of scannedPlans() and the plans from another. They fit together
// because each call builds equal items. The key list needs a name of its own, as both iterators of
// the set must come from the same list.
CleanupConfirmation confirmation() {
    const CleanupSessionState state = scannedState();
    const QStringList keys = state.selection.selectedKeys();
    return CleanupConfirmation::of(scannedPlans(), QSet<QString>(keys.begin(), keys.end()), true,
                                   *state.trashBytes);
}

void addCleanupScenarios(GalleryRegistry& registry) {
    registry.add(
        {"cleanup-page-before-scan", kPageSize, [] { return cleanupPage([](CleanupSessionState&) {}); }});
    registry.add({"cleanup-page-scanning", kPageSize,
                  [] { return cleanupPage([](CleanupSessionState& state) { state.busy = true; }); }});
    registry.add({"cleanup-page-results", kPageSize,
                  [] { return cleanupPage([](CleanupSessionState& state) { state = scannedState(); }); }});
    registry.add({"cleanup-page-results-narrow", kNarrowPageSize,
                  [] { return cleanupPage([](CleanupSessionState& state) { state = scannedState(); }); }});
    registry.add({"cleanup-page-exclusions-damaged", kPageSize, [] {
                      return cleanupPage([](CleanupSessionState& state) {
                          state = scannedState();
                          state.exclusionsRefusal =
                              cleanup_failure::exclusionsLost(ExclusionService::pathsFilePath()).message();
                      });
                  }});
    registry.add({"cleanup-page-cleaning", kPageSize, [] {
                      return cleanupPage([](CleanupSessionState& state) {
                          // Must come first: the assignment replaces the whole state and would
                          // wipe out the flags and progress set below.
                          state = scannedState();
                          state.busy = true;
                          state.cleaning = true;
                          state.progress.step = CleanupProgress::Step::CleaningRule;
                          state.progress.ruleId = QStringLiteral("macos_user_cache");
                          state.progress.done = 2;
                          state.progress.total = 4;
                          state.progress.processedItems = 3;
                          // Matches the seven items of scannedPlans(), as the total of 4 above
                          // matches its four rules.
                          state.progress.totalItems = 7;
                          state.progress.freedBytes = 1670 * kMebibyte;
                      });
                  }});
    registry.add({"cleanup-confirmation", kDialogSize, [] {
                      // The trash size repeats the one in scannedState(), so change both together.
                      return asWidget(
                          new CleanupConfirmationDialog(confirmation(), false, 1536 * kMebibyte, true));
                  }});
    registry.add({"cleanup-result", kSmallDialogSize, [] {
                      CleanupRunOutcome outcome;
                      // Six moved and one skipped make up the seven scanned items. Nothing here
                      // derives the partial flag from the skipped count, so it is set by hand
                      // below.
                      outcome.result.moved = 6;
                      outcome.result.skipped = 1;
                      outcome.result.movedBytes = 873 * kMebibyte;
                      outcome.result.movedSize = formatBytes(outcome.result.movedBytes);
                      outcome.result.partial = true;
                      outcome.trash = TrashCleanupResult{
                          1536 * kMebibyte, formatBytes(1536 * kMebibyte, ByteStyle::PlanTotal), 0, {}};
                      return asWidget(new CleanupResultDialog(outcome, false, true));
                  }});
    registry.add({"cleanup-error", kSmallDialogSize, [] {
                      return asWidget(new CleanupErrorDialog(QStringLiteral(
                          "Состав файлов изменился при постраничном поиске. Повторите проверку.")));
                  }});
}

// Starts from the unavailable result and overwrites its source and total. The appended items are
// blank: they supply a count, not details.
DryRunResult preview(qint64 bytes, int items) {
    DryRunResult result = DryRunResult::unavailable();
    result.source = QStringLiteral("core");
    result.totalBytes = bytes;
    for (int index = 0; index < items; ++index) result.items.append(DryRunItem{});
    return result;
}

SystemScanState finishedScan() {
    SystemScanState state;
    state.scanning = false;
    state.cleanupPreview = preview(2310 * kMebibyte, 100);
    state.browserPreview = preview(612 * kMebibyte, 40);
    // The parentheses ask for seven default-constructed items, and likewise for two disks below.
    state.startupResult =
        StartupScanResult{QList<StartupItemResult>(7), QStringLiteral("core"), std::nullopt};
    state.diskResult = DiskScanResult{QList<DiskItemResult>(2), QStringLiteral("core")};
    return state;
}

QWidget* systemScanPage(const SystemScanState& state) {
    auto* page = new SystemScanPage(services().clients.readings());
    page->showState(state);
    return page;
}

void addSystemScanScenarios(GalleryRegistry& registry) {
    // Uses the state's defaults untouched, so this picture follows whatever SystemScanState starts
    // with.
    registry.add({"system-scan-running", kPageSize, [] { return systemScanPage(SystemScanState{}); }});
    registry.add({"system-scan-results", kPageSize, [] { return systemScanPage(finishedScan()); }});
    registry.add({"system-scan-repeating", kPageSize, [] {
                      SystemScanState state = finishedScan();
                      // The earlier results stay in place, which sets a repeated scan apart from
                      // the first one.
                      state.scanning = true;
                      return systemScanPage(state);
                  }});
    registry.add({"system-scan-failed-compact", QSize(1000, 700), [] {
                      SystemScanState state = finishedScan();
                      // The error is added to complete results, with scanning still false.
                      state.errorText = QStringLiteral("Проверка завершилась с ошибкой получения данных.");
                      return systemScanPage(state);
                  }});
}

}  // namespace

void addMaintenanceScenarios(GalleryRegistry& registry) {
    addCleanupScenarios(registry);
    addSystemScanScenarios(registry);
}

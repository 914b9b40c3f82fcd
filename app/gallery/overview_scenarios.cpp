/*
 * Builds sample states for the overview page and its two dialogs and passes them to the gallery as
 * named scenarios. Small helpers make the readings, ready() wraps them in a state that has
 * finished loading, and page() hands that state to a real page through showState. The dialogs draw
 * on the same fixtures, so a size changed in temporaryFiles() alters both the live page and the
 * dialog of temporary files. Readings and check time are fixed values, so a scenario starts from
 * the same input on every run.
 */
#include <QDialog>

#include "domain/health/stability_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "gallery/gallery_registry.h"
#include "l10n/format_bytes.h"
#include "shell/bridge_clients.h"
#include "ui/pages/health/health_details_dialog.h"
#include "ui/pages/health/overview_page.h"
#include "ui/pages/health/temporary_files_dialog.h"

namespace {

const QSize kPageSize(1180, 900);
const QSize kNarrowPageSize(760, 1700);
const QSize kDialogSize(640, 660);
const QSize kTemporaryDialogSize(760, 640);
constexpr qint64 kMebibyte = 1024 * 1024;
// kMebibyte is already 64 bits wide, so this product and sizes such as 1000 * kGibibyte are
// computed in 64 bits; an int would overflow.
constexpr qint64 kGibibyte = 1024 * kMebibyte;

// Services that reach no bridge: the pictures show states, they run nothing.
struct GalleryServices {
    // Members are initialised in the order they are declared: settings has to stay above journal,
    // and journal and exclusions above clients, because the later initialisers use the earlier
    // members.
    AppSettingsService settings;
    ActivityLogService journal{settings};
    ExclusionService exclusions;
    BridgeClients clients{journal, exclusions, [] { return QStringList(); }};
    StabilityService stability;
};

const GalleryServices& services() {
    static const GalleryServices instance;
    return instance;
}

// The size text and the number come from one byte count, so they cannot disagree.
DryRunItem item(const QString& category, const QString& path, qint64 bytes) {
    return {category, path, formatBytes(bytes, ByteStyle::Answer), bytes, QStringLiteral("low")};
}

DryRunResult temporaryFiles() {
    DryRunResult preview;
    preview.source = QStringLiteral("core");
    preview.items = {item(QStringLiteral("Пользовательский кэш"),
                          QStringLiteral("/Users/anna/Library/Caches/com.apple.Safari"), 412 * kMebibyte),
                     item(QStringLiteral("Временные файлы macOS"),
                          QStringLiteral("/private/var/folders/xy/T/npm-4711"), 133 * kMebibyte),
                     item(QStringLiteral("Пользовательский кэш"),
                          QStringLiteral("/Users/anna/Library/Caches/Google"), 96 * kMebibyte),
                     item(QStringLiteral("Журналы приложений"),
                          QStringLiteral("/Users/anna/Library/Logs/JetBrains"), 7 * kMebibyte)};
    // Adds six shrinking rows, from 7 MiB for number 1 down to 2 MiB for number 6, which makes ten
    // rows in all. The size stays positive only up to number 7.
    for (int number = 1; number <= 6; ++number) {
        preview.items.append(item(QStringLiteral("Пользовательский кэш"),
                                  QStringLiteral("/Users/anna/Library/Caches/Документы-") +  // no-translation
                                      QString::number(number),
                                  (8 - number) * kMebibyte));
    }
    // Summed after the last append so that every row counts: 412 + 133 + 96 + 7 + 27 = 675 MiB.
    for (const DryRunItem& entry : preview.items) preview.totalBytes += entry.sizeBytes;
    preview.truncated = true;
    return preview;
}

DiskItemResult volume(const QString& mount, qint64 total, qint64 available) {
    // Percent in use, rounded down. Multiplying before dividing keeps the integer result from
    // collapsing to 0: (500 - 184) * 100 / 500 gives 63. total must not be zero.
    const qint64 used = (total - available) * 100 / total;
    return {mount,
            formatBytes(total, ByteStyle::Answer),
            total,
            formatBytes(available, ByteStyle::Answer),
            available,
            used,
            QStringLiteral("Verified")};
}

OverviewReadings liveReadings() {
    OverviewReadings readings;
    readings.temporaryFiles = temporaryFiles();
    DryRunResult browser;
    browser.source = QStringLiteral("core");
    // Set apart from the single item below, so both figures have to change together.
    browser.totalBytes = 286 * kMebibyte;
    browser.items = {item(QStringLiteral("Кэш браузеров"),
                          QStringLiteral("/Users/anna/Library/Caches/Firefox"), 286 * kMebibyte)};
    readings.browserCache = browser;
    readings.startup = StartupScanResult{{StartupItemResult{}, StartupItemResult{}, StartupItemResult{}},
                                         QStringLiteral("core"),
                                         std::nullopt};
    readings.volumes =
        DiskScanResult{{volume(QStringLiteral("/"), 500 * kGibibyte, 184 * kGibibyte),
                        volume(QStringLiteral("/Volumes/Data"), 1000 * kGibibyte, 612 * kGibibyte)},
                       QStringLiteral("core")};
    SystemMonitorSnapshot snapshot;
    snapshot.source = QStringLiteral("core");
    snapshot.memoryTotalBytes = 16 * kGibibyte;
    snapshot.memoryAvailableBytes = 5 * kGibibyte;
    snapshot.cpuPercent = 23;
    snapshot.storageTemperatureCelsius = 41;
    readings.snapshot = snapshot;
    // An empty list from "core" means the disks were read and none came back; fallbackReadings()
    // pairs the same empty list with "unavailable", so only the source tells the two cases apart.
    readings.physicalDisks = PhysicalDiskScanResult{{}, QStringLiteral("core")};
    readings.stability = StabilityReport{
        QStringLiteral("os-readonly"),
        {},
        QStringLiteral("Показаны метаданные доступных отчётов; системные журналы не изменяются.")};
    return readings;
}

QWidget* page(OverviewState state) {
    auto* shown = new OverviewPage(services().clients.readings(), services().stability, {[] {}, [](Page) {}});
    // The state was taken by value, so it can be moved on without touching the caller's fixture.
    shown->showState(std::move(state));
    return shown;
}

OverviewState ready(OverviewReadings readings) {
    OverviewState state;
    state.loading = false;
    state.readings = std::move(readings);
    state.lastCheck = QDateTime(QDate(2026, 3, 20), QTime(9, 41));
    return state;
}

QWidget* asWidget(QDialog* dialog) {
    // A QDialog is a top-level window by default, even with a parent. Plain widget flags let the
    // picture embed it like any other widget.
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

// The counterpart of liveReadings() in which the sources did not answer. The stability field is
// left at its default here, whereas liveReadings() fills it.
OverviewReadings fallbackReadings() {
    OverviewReadings readings;
    readings.temporaryFiles = DryRunResult::unavailable();
    readings.browserCache = DryRunResult::unavailable();
    readings.startup = StartupScanResult::unavailable();
    readings.volumes = DiskScanResult{{}, QStringLiteral("unavailable")};
    readings.snapshot = SystemMonitorSnapshot::unavailable();
    readings.physicalDisks = PhysicalDiskScanResult{{}, QStringLiteral("unavailable")};
    return readings;
}

}  // namespace

void addOverviewScenarios(GalleryRegistry& registry) {
    registry.add({"overview-loading", kPageSize, [] { return page(OverviewState{}); }});
    registry.add({"overview-live", kPageSize, [] { return page(ready(liveReadings())); }});
    registry.add({"overview-live-narrow", kNarrowPageSize, [] { return page(ready(liveReadings())); }});
    registry.add({"overview-fallback", kPageSize, [] { return page(ready(fallbackReadings())); }});
    registry.add({"overview-error", kPageSize, [] {
                      // Starts from the live readings, so the state carries the error text and a
                      // full set of data at once.
                      OverviewState state = ready(liveReadings());
                      state.error = QStringLiteral("Не удалось получить данные системы. Повторите проверку.");
                      return page(std::move(state));
                  }});
    // The assessment is computed from the live readings, so changing a value there can change this
    // dialog too.
    registry.add({"overview-health-details", kDialogSize,
                  [] { return asWidget(new HealthDetailsDialog(liveReadings().assessment())); }});
    registry.add({"overview-health-details-empty", QSize(640, 240),
                  [] { return asWidget(new HealthDetailsDialog(HealthAssessment{})); }});
    registry.add({"overview-temporary-files", kTemporaryDialogSize,
                  [] { return asWidget(new TemporaryFilesDialog(temporaryFiles(), [] {})); }});
}

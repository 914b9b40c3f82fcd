/*
 * Supplies the gallery with pictures of the uninstaller page and its dialogs. One sample state,
 * made of a scan, a selected application, its plan and its signature, feeds the page pictures
 * directly or after a few fields are changed, and also lends its applications to the batch
 * confirmation. The other dialogs get their values straight from the lambdas. Pages receive their
 * state through showState after construction, and their service sits on a runner whose transport
 * is given an empty list, so a picture depends on nothing but the prepared data.
 */
#include <QDateTime>
#include <QDialog>

#include "bridge/bridge_runner.h"
#include "domain/applications/application_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_recorder.h"
#include "domain/settings/app_settings_service.h"
#include "gallery/gallery_registry.h"
#include "ui/pages/applications/uninstaller_dialogs.h"
#include "ui/pages/applications/uninstaller_page.h"

namespace {

const QSize kWidePageSize(1280, 800);
const QSize kNarrowPageSize(820, 1180);
const QSize kUninstallDialogSize(660, 460);
const QSize kSummaryDialogSize(640, 380);
const QSize kCacheDialogSize(680, 600);
// Starts with a colon because an application name is put in front of it. The string is built
// during static initialisation, so the scenarios that use it must not run from another file's
// static initialiser.
const QString kRunningFailure = QStringLiteral(": приложение запущено — закройте его и повторите удаление.");

// No bridge: the scenarios show prepared states and never ask it.
const BridgeRunner& galleryBridge() {
    // Each static feeds the next: settings into the journal, the journal into the runner's
    // recorder. Keep this order, since it also makes destruction run backwards, from the runner to
    // the settings.
    static const AppSettingsService settings;
    static const ActivityLogService journal(settings);
    static const BridgeRunner runner(journalRecorder(journal),
                                     processBridgeTransport([] { return QStringList(); }));
    return runner;
}

// The digit drives both the id and the size, so it has to be a letter from 'a' on; a character
// such as '1' would give a negative size. An ineligible application is also marked as protected,
// so the two flags are opposites in every sample.
InstalledApplication galleryApplication(char digit, const QString& name, const QString& publisher,
                                        const QString& version, bool eligible = true) {
    InstalledApplication application;
    application.id = QString(64, QLatin1Char(digit));
    application.name = name;
    application.publisher = publisher;
    application.version = version;
    application.installLocation = QStringLiteral("/Applications/") + name + QStringLiteral(".app");
    // The size grows by 187 MiB per letter: 'a' gives 2 * 187 = 374 MiB, 'b' 561 MiB and 'f' 1309
    // MiB. The cast comes first so that the whole product is computed in 64 bits.
    application.estimatedSizeBytes = qint64(digit - 'a' + 2) * 187 * 1024 * 1024;
    // The date and time are taken as local time, so the millisecond value depends on the machine's
    // time zone, while a local display reads 09:41 everywhere.
    application.lastUsedAtMs = QDateTime(QDate(2026, 3, 18), QTime(9, 41)).toMSecsSinceEpoch();
    application.installerType = QStringLiteral("bundle");
    application.canUninstall = eligible;
    application.isProtected = !eligible;
    return application;
}

// REASON is the bridge's own for the residual's place.
ApplicationResidual galleryResidual(char digit, const QString& category, const QString& location, qint64 size,
                                    const QString& risk, bool preselected, const QString& reason) {
    ApplicationResidual residual;
    residual.id = QString(64, QLatin1Char(digit));
    residual.category = category;
    residual.location = location;
    residual.kind = QStringLiteral("directory");
    residual.sizeBytes = size;
    residual.risk = risk;
    residual.selectedByDefault = preselected;
    residual.reason = reason;
    return residual;
}

// Builds the plan around the given application, but the residual paths and sizes are fixed and
// belong to Studio. Passing another application changes only the plan's application field.
ApplicationUninstallPlan galleryPlan(const InstalledApplication& application) {
    ApplicationUninstallPlan plan;
    plan.application = application;
    plan.digestSha256 = QString(64, QLatin1Char('d'));
    const QString library = QStringLiteral("/Users/anna/Library/");
    // The samples cover the cases a row can show: three low-risk entries that are preselected, one
    // of them with a size of 0, and a medium-risk one that is left for the user to choose.
    plan.residuals = {
        galleryResidual('1', QStringLiteral("Кэш"), library + QStringLiteral("Caches/com.example.studio"),
                        412 * 1024 * 1024, QStringLiteral("low"), true,
                        QStringLiteral("Кэш с точным идентификатором приложения.")),
        galleryResidual('2', QStringLiteral("Настройки"),
                        library + QStringLiteral("Preferences/com.example.studio.plist"), 48 * 1024,
                        QStringLiteral("low"), true, QStringLiteral("Файл настроек с точным Bundle ID.")),
        galleryResidual('3', QStringLiteral("Журналы"), library + QStringLiteral("Logs/Studio"), 0,
                        QStringLiteral("low"), true,
                        QStringLiteral("Локальные диагностические журналы приложения.")),
        galleryResidual('4', QStringLiteral("Данные приложения"),
                        library + QStringLiteral("Application Support/Studio"), 96 * 1024 * 1024,
                        QStringLiteral("medium"), false,
                        QStringLiteral("Пользовательские настройки и рабочие данные; проверьте содержимое.")),
    };
    // This is the sum over all four residuals, preselected or not: 412 + 0 + 96 = 508 MiB plus 48
    // KiB. It is written by hand, so a change to a residual's size has to be repeated here. The
    // arithmetic is done in int, which holds as long as the total stays below 2 GiB.
    plan.totalBytes = 508 * 1024 * 1024 + 48 * 1024;
    // What the bridge answers: its conditions, and the partial analysis it can make here.
    plan.warnings = {QStringLiteral("Пакет приложения перемещается в Корзину вместе с выбранными остатками."),
                     QStringLiteral("Пользовательские данные не выбираются автоматически."),
                     QStringLiteral("Файлы удаляются через системную Корзину.")};
    // A reference into the plan, so the assignments below fill the plan itself and nothing has to
    // be copied back.
    ApplicationImpactAnalysis& impact = plan.impactAnalysis;
    impact.status = QStringLiteral("partial");
    impact.risk = QStringLiteral("medium");
    impact.summary =
        QStringLiteral("Расширенный анализ системных зависимостей пока доступен только в Windows.");
    return plan;
}

ApplicationSignature gallerySignature() {
    ApplicationSignature signature;
    signature.status = QStringLiteral("valid");
    signature.publisher = QStringLiteral("Developer ID Application: Example Software Ltd (AB12CD34EF)");
    signature.subject = QStringLiteral("com.example.studio");
    // The same team id stands in brackets at the end of the publisher above; keep the two equal so
    // that the signature looks consistent.
    signature.teamId = QStringLiteral("AB12CD34EF");
    signature.notarized = true;
    signature.quarantine = false;
    signature.architecture = QStringLiteral("arm64, x86_64");
    signature.source = QStringLiteral("codesign");
    signature.explanation = QStringLiteral(
        "Подпись приложения успешно проверена. Отсутствие notarization отдельно отображается как отдельный "
        "показатель.");
    return signature;
}

// Prepares the full page: Studio is selected with its plan and signature, and Notes Plus is ticked
// for the batch. Other scenarios rely on the order of the applications, since they pick them by
// index.
UninstallerPageState galleryState() {
    UninstallerPageState state;
    state.scanning = false;
    InstalledApplicationScan scan;
    // Safari is the one application that cannot be uninstalled, and Terminal Pro has no publisher,
    // so the list shows both of these special rows.
    scan.items = {
        galleryApplication('a', QStringLiteral("Studio"), QStringLiteral("Example Software Ltd"),
                           QStringLiteral("4.2.1")),
        galleryApplication('b', QStringLiteral("Notes Plus"), QStringLiteral("Paper Lab"),
                           QStringLiteral("2.0")),
        galleryApplication('c', QStringLiteral("Safari"), QStringLiteral("Apple"), QStringLiteral("17.4"),
                           false),
        galleryApplication('f', QStringLiteral("Terminal Pro"), QString(), QStringLiteral("1.9.3"))};
    state.scan = scan;
    state.selected = scan.items.first();
    state.plan = galleryPlan(scan.items.first());
    // Takes no argument and works on the state alone, so the plan with its preselected residuals
    // has to be in place before this call.
    state.applyDefaultResidualSelection();
    state.signature = gallerySignature();
    state.batchSelection.selectAll({scan.items[1].id});
    return state;
}

// The page shares ownership of its service, and the caller takes over the page, which has no
// parent. The state is moved in, so each picture builds its own.
QWidget* galleryPage(UninstallerPageState state) {
    auto* page = new UninstallerPage(std::make_shared<ApplicationService>(galleryBridge()));
    page->showState(std::move(state));
    return page;
}

QWidget* galleryDialog(QDialog* dialog) {
    // A dialog is a window by default; with Qt::Widget it can be placed inside another widget.
    // Ownership stays with the returned pointer.
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

ApplicationBusyObject galleryBusy(char digit, const QString& name, std::optional<qint64> pid, bool closable,
                                  const QString& reason) {
    ApplicationBusyObject busy;
    busy.id = QString(64, QLatin1Char(digit));
    busy.name = name;
    busy.pid = pid;
    busy.closeSupported = closable;
    busy.reason = reason;
    return busy;
}

// The bridge's own reason for every process it lists.
QList<ApplicationBusyObject> galleryBusyObjects() {
    const QString reason = QStringLiteral(
        "Процесс использует файлы приложения. Перед удалением требуется явное подтверждение завершения.");
    // One process can be closed and the other cannot, so a single picture shows both kinds of row.
    // The uninstall and the cache dialog use the same list and differ only in their purpose.
    return {galleryBusy('1', QStringLiteral("Studio"), 4211, true, reason),
            galleryBusy('2', QStringLiteral("Studio Helper (Renderer)"), 4230, false, reason)};
}

}  // namespace

void addUninstallerScenarios(GalleryRegistry& registry) {
    registry.add({"uninstaller-wide", kWidePageSize, [] { return galleryPage(galleryState()); }});
    registry.add({"uninstaller-narrow", kNarrowPageSize, [] { return galleryPage(galleryState()); }});
    registry.add({"uninstaller-scanning", kWidePageSize, [] { return galleryPage(UninstallerPageState{}); }});
    registry.add({"uninstaller-unavailable", kWidePageSize, [] {
                      UninstallerPageState state;
                      state.scanning = false;
                      // The scan is set to an explicit unavailable result and the scanning flag is
                      // cleared; a default state would give the same picture as the scanning
                      // scenario.
                      state.scan = InstalledApplicationScan::unavailable();
                      return galleryPage(std::move(state));
                  }});
    registry.add({"uninstaller-batch-running", kWidePageSize, [] {
                      // Starting from the full sample state keeps the list, plan and selection on
                      // the page while the batch runs. The progress names Notes Plus, and the
                      // error line reports Terminal Pro as an earlier failure.
                      UninstallerPageState state = galleryState();
                      state.busy = true;
                      state.batchTotal = 3;
                      state.batchIndex = 1;
                      state.batchCurrentName = QStringLiteral("Notes Plus");
                      state.errorMessage = QStringLiteral("Terminal Pro") + kRunningFailure;
                      return galleryPage(std::move(state));
                  }});
    registry.add({"uninstaller-busy-dialog", kUninstallDialogSize, [] {
                      return galleryDialog(
                          new BusyObjectsDialog(galleryBusyObjects(), BusyObjectsDialog::Purpose::Uninstall));
                  }});
    registry.add({"uninstaller-cache-busy-dialog", kUninstallDialogSize, [] {
                      return galleryDialog(new BusyObjectsDialog(galleryBusyObjects(),
                                                                 BusyObjectsDialog::Purpose::CacheCleanup));
                  }});
    registry.add({"uninstaller-cache-dialog", kCacheDialogSize, [] {
                      // One of the bridge's own cache profiles, with its title.
                      ApplicationCleanupPlan plan;
                      plan.application = galleryApplication('g', QStringLiteral("Slack"),
                                                            QStringLiteral("Slack Technologies"),
                                                            QStringLiteral("4.41.105"));
                      plan.profileId = QStringLiteral("slack-cache");
                      plan.profileTitle = QStringLiteral("Кэш Slack");
                      plan.maySignOut = true;
                      plan.digestSha256 = QString(64, QLatin1Char('d'));
                      const QString slack = QStringLiteral("/Users/anna/Library/Application Support/Slack/");
                      // Three entries of 412, 3 and 18 MiB, 433 MiB together. Their ids repeat the
                      // digits 1 to 3, so that they differ within the plan.
                      plan.items = {{QString(64, QLatin1Char('1')),
                                     slack + QStringLiteral("Cache/Cache_Data"), 412 * 1024 * 1024, true},
                                    {QString(64, QLatin1Char('2')), slack + QStringLiteral("logs"),
                                     3 * 1024 * 1024, true},
                                    {QString(64, QLatin1Char('3')), slack + QStringLiteral("Code Cache/js"),
                                     18 * 1024 * 1024, true}};
                      return galleryDialog(new CacheConfirmationDialog(plan));
                  }});
    registry.add({"uninstaller-confirmation", kUninstallDialogSize, [] {
                      // The figures in both confirmation pictures are passed directly and not read
                      // from galleryPlan, so changing the plan does not change these dialogs. The
                      // second uses 508 MiB, the plan's total without its 48 KiB.
                      return galleryDialog(new UninstallConfirmationDialog(QStringLiteral("Studio"), false, 2,
                                                                           412 * 1024 * 1024));
                  }});
    registry.add({"uninstaller-confirmation-all-traces", kUninstallDialogSize, [] {
                      return galleryDialog(new UninstallConfirmationDialog(QStringLiteral("Studio"), true, 3,
                                                                           508 * 1024 * 1024));
                  }});
    registry.add({"uninstaller-batch-confirmation", kUninstallDialogSize, [] {
                      const UninstallerPageState state = galleryState();
                      // Index 2 is left out because it is Safari, which cannot be uninstalled. The
                      // scan is read without a check, which works because galleryState always sets
                      // it.
                      return galleryDialog(new BatchConfirmationDialog(
                          {state.scan->items[0], state.scan->items[1], state.scan->items[3]}));
                  }});
    registry.add({"uninstaller-batch-summary", kSummaryDialogSize, [] {
                      // The name goes in as a value and the sentence as text, so the message keeps
                      // them as separate parts, whereas the running batch joins them into one
                      // string.
                      return galleryDialog(new BatchSummaryDialog(
                          2, {ComposedText().addValue(QStringLiteral("Terminal Pro")).add(kRunningFailure)}));
                  }});
}

/*
 * Shows the smart cleanup dialog as prepared, running and finished, together with the list of
 * items of one category. Every picture begins with preparedState(), which combines plans made by
 * planOf(); the running and finished scenarios then overwrite only progress or result fields.
 * dialogIn() shows a state in the main dialog, while itemsDialog() needs a hidden main dialog as
 * well, because the list works through that dialog's controller.
 */
#include <QVBoxLayout>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "gallery/gallery_registry.h"
#include "l10n/format_bytes.h"
#include "shell/bridge_clients.h"
#include "ui/pages/cleanup/smart_cleanup_dialog.h"
#include "ui/pages/cleanup/smart_cleanup_items_dialog.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"

namespace {

const QSize kDialogSize(720, 800);
const QSize kItemsSize(880, 560);
constexpr qint64 kMiB = 1024 * 1024;

// The statics are constructed from top to bottom and destroyed in reverse, so the settings,
// journal and exclusions exist for as long as the clients built on them.
const BridgeClients& galleryBridgeClient() {
    static const AppSettingsService settings;
    static const ActivityLogService journal(settings);
    static const ExclusionService exclusions;
    static const BridgeClients service(journal, exclusions);
    return service;
}

// Makes a plan with one item per size and keeps its totals in line with the items. For the folder
// Library/Caches/Google/Chrome the first item is named Chrome-1 and lies at
// /Users/anna/Library/Caches/Google/Chrome/Chrome-1. An empty size list gives a plan without
// items.
CleanupPlanResult planOf(const QString& ruleId, const QString& folder, const QList<qint64>& sizes) {
    CleanupPlanResult plan;
    plan.ruleId = ruleId;
    plan.source = QStringLiteral("core");
    plan.limit = 5000;
    plan.digest = QString(64, QLatin1Char('a'));
    for (qsizetype index = 0; index < sizes.size(); ++index) {
        CleanupPlanItemResult item;
        // Ids count from 0 while the visible names count from 1, so macos_user_cache2 is the item
        // called Caches-3.
        item.id = QStringLiteral("%1%2").arg(ruleId).arg(index);
        item.displayName = QStringLiteral("%1-%2").arg(folder.section(QLatin1Char('/'), -1)).arg(index + 1);
        // displayName is dereferenced here and in the next line, so it must be assigned first.
        item.path = QStringLiteral("/Users/anna/%1/%2").arg(folder, *item.displayName);
        item.displayPath = QStringLiteral("~/%1/%2").arg(folder, *item.displayName);
        item.sizeBytes = sizes[index];
        item.size = formatBytes(sizes[index], ByteStyle::Answer);
        plan.items.append(item);
        plan.totalBytes += sizes[index];
    }
    // Formatted only after the loop, when totalBytes holds the full sum.
    plan.totalText = formatBytes(plan.totalBytes, ByteStyle::Answer);
    return plan;
}

// A prepared dialog: browser and system categories, a Trash of 1.2 GB and a
// running browser.
SmartCleanupState preparedState() {
    SmartCleanupState state;
    state.preparing = false;
    const QList<CleanupPlanResult> plans{
        planOf(QStringLiteral("browser_cache"), QStringLiteral("Library/Caches/Google/Chrome"),
               {310 * kMiB, 96 * kMiB, 12 * kMiB}),
        planOf(QStringLiteral("browser_cookies"), QStringLiteral("Library/Cookies"), {2 * kMiB}),
        planOf(QStringLiteral("browser_history"), QStringLiteral("Library/Safari"), {18 * kMiB, 3 * kMiB}),
        planOf(QStringLiteral("macos_user_cache"), QStringLiteral("Library/Caches"),
               {640 * kMiB, 210 * kMiB, 88 * kMiB, 40 * kMiB, 12 * kMiB, 9 * kMiB, 4 * kMiB, 700 * 1024}),
        planOf(QStringLiteral("macos_user_logs"), QStringLiteral("Library/Logs"), {26 * kMiB, 5 * kMiB}),
        planOf(QStringLiteral("user_temp"), QStringLiteral("tmp"), {120 * kMiB, 30 * kMiB}),
    };
    for (const CleanupPlanResult& plan : plans) {
        // The three maps share the rule id as key. The only page of each rule is the whole plan,
        // so merged plan and pages agree. Three of the six categories start selected:
        // browser_cache, macos_user_cache and user_temp.
        state.mergedPlans.insert(plan.ruleId, plan);
        state.rulePages.insert(plan.ruleId, {plan});
        state.categorySelected.insert(plan.ruleId, plan.ruleId == QLatin1String("browser_cache") ||
                                                       plan.ruleId == QLatin1String("macos_user_cache") ||
                                                       plan.ruleId == QLatin1String("user_temp"));
    }
    // This has to match an id made by planOf(). It leaves out the third size, 88 MiB, and
    // reordering the sizes would exclude a different item.
    state.excludedItems.insert(QStringLiteral("macos_user_cache"), {QStringLiteral("macos_user_cache2")});
    state.expandedRule = QStringLiteral("macos_user_cache");
    state.busyBrowsers = {{QStringLiteral("chrome"), QStringLiteral("Google Chrome"), 6}};
    state.trashBytes = 1229 * kMiB;
    // This label has no plan above, so the state holds a failed category beside the six prepared
    // ones.
    state.failedLabels = {QStringLiteral("Кэш Xcode и симуляторов")};
    return state;
}

QWidget* dialogIn(const SmartCleanupState& state) {
    // The deletion mode is passed from the state itself, so the dialog is constructed with the
    // same choice that showState then displays.
    auto* dialog = new SmartCleanupDialog(galleryBridgeClient().cleanup(), state.deletePermanently);
    dialog->setWindowFlags(Qt::Widget);
    dialog->showState(state);
    return dialog;
}

QWidget* itemsDialog() {
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Gives the list a controller to work with. As a child of window it lives as long as the
    // picture does.
    auto* owner = new SmartCleanupDialog(galleryBridgeClient().cleanup(), false, window);
    owner->setWindowFlags(Qt::Widget);
    // Qt shows child widgets along with their parent unless they were hidden explicitly, so
    // without this call the main dialog would appear in the picture too.
    owner->hide();
    // Comes before the list is created, so the controller already holds the plan for the category
    // the list asks for.
    owner->showState(preparedState());
    auto* items =
        new SmartCleanupItemsDialog(owner->controller(), QStringLiteral("macos_user_cache"), window);
    items->setWindowFlags(Qt::Widget);
    layout->addWidget(items);
    return window;
}

}  // namespace

void addSmartCleanupScenarios(GalleryRegistry& registry) {
    registry.add({"smart-cleanup-prepared", kDialogSize, [] { return dialogIn(preparedState()); }});
    registry.add({"smart-cleanup-items", kItemsSize, [] { return itemsDialog(); }});
    registry.add(
        {"smart-cleanup-running", kDialogSize, [] {
             SmartCleanupState state = preparedState();
             state.running = true;
             state.status = {SmartCleanupStatus::Step::cleaningPage, QStringLiteral("macos_user_cache"), 1};
             state.completedSteps = 2;
             state.totalSteps = 4;
             // Equals the whole browser_cache plan, 310 + 96 + 12 = 418 MiB, as if that category
             // were done while macos_user_cache is being cleaned. Keep it in step with the plan
             // sizes.
             state.trashedBytes = 418 * kMiB;
             return dialogIn(state);
         }});
    registry.add({"smart-cleanup-result", kDialogSize, [] {
                      SmartCleanupState state = preparedState();
                      state.finished = true;
                      // The result figures are set by hand and do not follow the plans.
                      // deletedBytes, the Trash result below and trashBytes in preparedState()
                      // share the value 1229 MiB and should change together.
                      state.deletedBytes = 1229 * kMiB;
                      state.trashedBytes = 1366 * kMiB;
                      state.movedCount = 14;
                      state.skippedCount = 1;
                      TrashCleanupResult trash;
                      trash.removedBytes = 1229 * kMiB;
                      trash.removedSize = formatBytes(trash.removedBytes, ByteStyle::Answer);
                      state.trashResult = trash;
                      return dialogIn(state);
                  }});
}

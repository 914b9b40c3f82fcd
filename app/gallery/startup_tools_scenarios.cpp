/*
 * Shows the startup page and the system tools page with their dialogs, using invented entries,
 * plans and results. Builders prepare a session state, startupPage() or toolsPage() gives it to a
 * page through showState, and asEmbedded() turns the dialogs into plain widgets. One static set of
 * services backs the pages, and its locations and bridge commands are empty lists. The tools plan,
 * the progress dialog and the result all describe the same command, read_smart.
 */
#include <QDialog>
#include <QTimer>
#include <memory>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "domain/tools/system_tool_service.h"
#include "gallery/gallery_registry.h"
#include "shell/bridge_clients.h"
#include "ui/components/message_bar.h"
#include "ui/pages/startup/startup_add_dialog.h"
#include "ui/pages/startup/startup_page.h"
#include "ui/pages/tools/system_tool_dialogs.h"
#include "ui/pages/tools/tools_page.h"

namespace {

const QSize kPageSize(1180, 760);
const QSize kNarrowPageSize(800, 1000);
const QSize kDialogSize(680, 560);
const QSize kSmallDialogSize(560, 300);

// Services that reach no program: the pictures show states, they run nothing.
struct StartupToolsGalleryServices {
    // Declaration order matters: journal is built from settings, and both clients and tools are
    // built from journal, so it has to stay above them.
    AppSettingsService settings;
    ActivityLogService journal{settings};
    ExclusionService exclusions;
    BridgeClients clients{journal, exclusions, [] { return QStringList(); }};
    std::shared_ptr<const SystemToolService> tools = std::make_shared<SystemToolService>(
        journal, SystemToolLocations{[] { return QStringList(); }, [] { return QStringList(); }});
};

const StartupToolsGalleryServices& services() {
    static const StartupToolsGalleryServices instance;
    return instance;
}

QWidget* asEmbedded(QDialog* dialog) {
    // Without this a QDialog remains a separate window even when it is given a parent.
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

// The id depends on the path alone: its hash in hexadecimal, padded on the left with zeros to 64
// characters. Two entries with the same path would therefore share an id and could not be selected
// separately.
StartupItemResult entry(const QString& name, const QString& source, const QString& path, bool enabled,
                        const QString& impact, bool isMutable) {
    return {QString::number(qHash(path), 16).rightJustified(64, QLatin1Char('0')),
            name,
            source,
            path,
            enabled,
            impact,
            isMutable};
}

// A loaded list of four entries that covers the combinations the page has to tell apart: enabled
// and disabled, three impact values, and one entry that cannot be changed. The first entry is also
// selected.
StartupSessionState listed() {
    StartupSessionState state;
    state.loading = false;
    state.listing = StartupScanResult{
        {entry(QStringLiteral("com.dropbox.DropboxMacUpdate.agent"), QStringLiteral("User LaunchAgents"),
               QStringLiteral("/Users/anna/Library/LaunchAgents/com.dropbox.DropboxMacUpdate.agent.plist"),
               true, QStringLiteral("medium"), true),
         entry(QStringLiteral("com.spotify.webhelper"), QStringLiteral("User LaunchAgents"),
               QStringLiteral("/Users/anna/Library/LaunchAgents/com.spotify.webhelper.plist"), false,
               QStringLiteral("low"), true),
         entry(QStringLiteral("com.google.keystone.agent"), QStringLiteral("System LaunchAgents"),
               QStringLiteral("/Library/LaunchAgents/com.google.keystone.agent.plist"), true,
               QStringLiteral("high"), true),
         entry(QStringLiteral("com.apple.backupd-helper"), QStringLiteral("System LaunchDaemons"),
               QStringLiteral("/System/Library/LaunchDaemons/com.apple.backupd-helper.plist"), true,
               QStringLiteral("low"), false)},
        QStringLiteral("core"),
        std::nullopt};
    // Takes the id from the listing, so the listing must be filled first and must not be empty.
    state.selection.toggle({}, state.listing->items.at(0).id, true, false);
    return state;
}

QWidget* startupPage(StartupSessionState state) {
    auto* page = new StartupPage(services().clients.startup);
    page->showState(std::move(state));
    return page;
}

SystemToolPlan smartPlan() {
    // The core bridge's plan of read_smart.
    return {QStringLiteral("read_smart"),
            QStringLiteral("Состояние накопителей"),
            {QStringLiteral("Найти доступные физические накопители"),
             QStringLiteral("Считать доступные показатели SMART только для чтения"),
             QStringLiteral("Показать состояние, температуру и ресурс, если их передала система")},
            false,
            false,
            QStringLiteral("allowlisted_core")};
}

QWidget* toolsPage(ToolsSessionState state) {
    // The page shares ownership of the tool service with the static set.
    auto* page = new ToolsPage(services().tools);
    page->showState(std::move(state));
    return page;
}

SystemToolExecutionResult smartResult() {
    SystemToolExecutionResult result;
    // Same command and title as in smartPlan(), so the plan and the result read as one run.
    result.command = QStringLiteral("read_smart");
    result.title = QStringLiteral("Состояние накопителей");
    result.success = true;
    result.exitCode = 0;
    // The summary is a JSON array, written as adjacent raw strings that the compiler joins into
    // one. The first drive has a temperature but null wear, the second null temperature but a wear
    // of 12, so the dialog meets both missing values. A line break inside the pieces would become
    // part of the text.
    result.summary = QStringLiteral(
        R"([{"name":"Samsung SSD 980","media_type":"SSD","health_status":"Healthy","operational_status":"OK",)"
        R"("size":"1 TB","temperature_celsius":41.7,"wear_percent":null},)"
        R"({"name":"WD Elements","media_type":"HDD","health_status":"Warning","operational_status":"OK",)"
        R"("size":"4 TB","temperature_celsius":null,"wear_percent":12}])");
    // The same JSON is repeated here, so the dialog gets it both as the summary and as the
    // technical text.
    result.technicalDetails = result.summary;
    result.source = QStringLiteral("core");
    return result;
}

}  // namespace

void addStartupToolsScenarios(GalleryRegistry& registry) {
    registry.add({"startup-listed", kPageSize, [] { return startupPage(listed()); }});
    registry.add({"startup-filtered-empty", kPageSize, [] {
                      StartupSessionState state = listed();
                      // No name, source or path in listed() contains this text, so the filter
                      // leaves no rows although the listing itself is full.
                      state.query = QStringLiteral("zzz");
                      return startupPage(std::move(state));
                  }});
    registry.add({"startup-narrow", kNarrowPageSize, [] { return startupPage(listed()); }});
    registry.add({"startup-bulk-result", kPageSize, [] {
                      QWidget* page = startupPage(listed());
                      // Runs on the next turn of the event loop, after the builder has returned
                      // the page to its caller. Passing page as the context drops the call if the
                      // page is deleted before then.
                      QTimer::singleShot(0, page, [page] {
                          MessageBar::show(page,
                                           ComposedText(QStringLiteral("Изменено записей: "))
                                               .addValue(QStringLiteral("1."))
                                               .add(QStringLiteral(" Не удалось изменить: "))
                                               .addValue(QStringLiteral("1.")),
                                           MessageBar::Kind::Caution);
                      });
                      return page;
                  }});
    registry.add({"startup-add-dialog", kSmallDialogSize, [] {
                      // The coroutine finishes at once with no value, so the dialog has a working
                      // callback that opens nothing.
                      return asEmbedded(new StartupAddDialog(
                          []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }));
                  }});
    registry.add({"tools-no-plan", kPageSize, [] { return toolsPage(ToolsSessionState{}); }});
    registry.add({"tools-plan", kPageSize, [] {
                      // Only the plan is set; the rest of the state keeps the defaults that the
                      // picture without a plan shows.
                      ToolsSessionState state;
                      state.plan = smartPlan();
                      return toolsPage(std::move(state));
                  }});
    registry.add({"tools-narrow", kNarrowPageSize, [] {
                      ToolsSessionState state;
                      state.plan = smartPlan();
                      return toolsPage(std::move(state));
                  }});
    registry.add({"tools-progress-dialog", kSmallDialogSize, [] {
                      auto progress = std::make_shared<SystemToolProgress>(
                          SystemToolProgress{QStringLiteral("preparing"), std::nullopt,
                                             QStringLiteral("Подготовка защищённой проверки")});
                      auto started = std::chrono::steady_clock::now();
                      // Opened 75 seconds ago: the first reading starts the stopwatch.
                      auto readings = std::make_shared<int>(0);
                      // The counter sits behind a shared pointer because the clock lambda is not
                      // mutable and copies of it must go on counting together.
                      return asEmbedded(
                          new SystemToolProgressDialog(smartPlan(), progress, [started, readings] {
                              // The first call returns started, and each later call returns
                              // started plus 75 seconds. Elapsed time is thus 1 minute 15 seconds
                              // from the second reading on and stays there, however long the
                              // picture takes.
                              return started + std::chrono::seconds((*readings)++ == 0 ? 0 : 75);
                          }));
                  }});
    registry.add({"tools-result-dialog", kDialogSize,
                  [] { return asEmbedded(new SystemToolResultDialog(smartResult(), false)); }});
}

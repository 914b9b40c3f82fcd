/*
 * Puts the installation monitor page into the gallery in three prepared states: no result yet, a
 * finished check with changes, and an error next to an earlier result. Each registered lambda
 * fills a page state and hands it to a new page, so the renderer gets a fresh widget for every
 * theme and language. The pages share one set of services that lasts until the program ends, and
 * fixed times and values keep the pictures repeatable.
 */
#include "bridge/bridge_runner.h"
#include "domain/applications/application_service.h"
#include "domain/applications/installation_monitor_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_recorder.h"
#include "domain/settings/app_settings_service.h"
#include "gallery/gallery_registry.h"
#include "ui/pages/applications/installation_monitor_page.h"

namespace {

using namespace std::chrono_literals;

// The renderer gives the window this size and keeps a 24 pixel margin on each side, which leaves
// 1052 by 712 for the page.
const QSize kMonitorPageSize(1100, 760);
// 15 December 2026, 05:13:07.123 UTC.
constexpr InstallationMonitorTime kCheckedAt{std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + 5h +
                                             13min + 7s + 123ms};

// No bridge and no file: the scenarios show prepared states and never ask the service.
std::shared_ptr<const InstallationMonitorService> galleryMonitor() {
    // Each later object is built from an earlier one, so the order is fixed. Being static, they
    // outlive the pages made from them.
    static const AppSettingsService settings;
    static const ActivityLogService journal(settings);
    static const BridgeRunner runner(journalRecorder(journal),
                                     processBridgeTransport([] { return QStringList(); }));
    return std::make_shared<InstallationMonitorService>(ApplicationService(runner), journal);
}

QWidget* monitorPage(InstallationMonitorPageState state) {
    auto* page = new InstallationMonitorPage(galleryMonitor());
    page->showState(std::move(state));
    return page;
}

// PREVIOUS is empty for an installed program and CURRENT for a removed one. DIGIT repeated 64
// times makes the identifier, so each change below takes its own letter to stay distinct.
InstallationChange change(InstallationChangeKind kind, char digit, const QString& name,
                          const QString& previous, const QString& current,
                          InstallationMonitorTime detectedAt) {
    return {kind, QString(64, QLatin1Char(digit)), name, previous, current, detectedAt};
}

InstallationMonitorResult monitorResult() {
    // 26 hours back is 14 December 2026, 03:13:07.123 UTC, which is another calendar day than the
    // check in any time zone.
    const InstallationMonitorTime earlier = kCheckedAt - 26h;
    return {kCheckedAt,
            {
                change(InstallationChangeKind::Installed, 'a', QStringLiteral("Affinity Photo 2"), {},
                       QStringLiteral("2.5.3"), kCheckedAt),
                change(InstallationChangeKind::Removed, 'b', QStringLiteral("Docker Desktop"),
                       QStringLiteral("4.30.0"), {}, kCheckedAt),
                change(InstallationChangeKind::Updated, 'c', QStringLiteral("Visual Studio Code"),
                       QStringLiteral("1.89.1"), QStringLiteral("1.90.0"), kCheckedAt),
                change(InstallationChangeKind::Updated, 'd', QStringLiteral("Firefox"),
                       QStringLiteral("126.0"), QStringLiteral("126.0.1"), earlier),
            },
            87};
}

}  // namespace

void addInstallationMonitorScenarios(GalleryRegistry& registry) {
    registry.add({"installation-monitor-no-baseline", kMonitorPageSize, [] {
                      InstallationMonitorPageState state;
                      state.busy = false;
                      return monitorPage(state);
                  }});
    registry.add({"installation-monitor-changes", kMonitorPageSize, [] {
                      InstallationMonitorPageState state;
                      state.busy = false;
                      state.result = monitorResult();
                      return monitorPage(state);
                  }});
    registry.add({"installation-monitor-live-error", kMonitorPageSize, [] {
                      InstallationMonitorPageState state;
                      state.busy = false;
                      state.live = true;
                      state.result = monitorResult();
                      // The result stays set beside the error, so the page is given both at once.
                      state.error =
                          QStringLiteral("Системный модуль не подтвердил список установленных программ.");
                      return monitorPage(state);
                  }});
}

#pragma once

#include <memory>

#include "bridge/bridge_runner.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/disks/disk_history_service.h"
#include "domain/health/stability_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/automation_service.h"
#include "domain/settings/exclusion_service.h"
#include "domain/shell/figures_notice.h"
#include "domain/updates/update_service.h"
#include "platform/method_channel.h"
#include "shell/bridge_clients.h"

// The services made once per process and shared by the shell, its pages and
// dialogs; nothing makes a second instance. Members are constructed in the
// order they depend on each other.
struct AppServices {
    // BRIDGE_LOCATIONS names where the core bridge may be, UPDATE_SERVER the
    // vendor's server; tests put stand-ins there.
    explicit AppServices(const BridgeCandidates& bridgeLocations = bridgeCandidates,
                         const UpdateServer& updateServer = UpdateServer::ofThisBuild())
        : bridge(activityLog, exclusions, bridgeLocations),
          automation(bridgeLocations),
          update(updateServer) {}
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const AppSettingsService settings{};
    const ActivityLogService activityLog{settings};
    const ExclusionService exclusions{};
    // The clients of the core bridge.
    const BridgeClients bridge;
    const AutomationService automation;
    const MaintenanceProfileStore maintenanceProfiles{};
    // The application's own update from the vendor's server (20 s per request).
    const UpdateService update;
    // The daily disk-fill history.
    const DiskHistoryService diskHistory{systemWallClock(), &activityLog};
    // The crash and panic reports, the newest 200.
    const StabilityService stability{};
    // The channel to the native host; the host attaches its handler to the
    // host end. Without a host, calls from the application find no handler.
    const std::unique_ptr<MethodChannel> trayChannel = std::make_unique<MethodChannel>(trayChannelName());
    // Told by whatever removed or moved data; the shell refreshes the pages
    // whose figures show it.
    const FiguresNotice figures{};
};

#pragma once

class CleanupPlanClient;
class InspectionClient;
class StartupClient;

// The clients of the read-only checks of the machine: what the cleanup and the
// browser caches could free, the startup entries and the disks.
struct ReadingClients {
    const CleanupPlanClient& plans;
    const StartupClient& startup;
    const InspectionClient& inspections;
};

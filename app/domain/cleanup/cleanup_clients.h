#pragma once

class BrowserClient;
class CleanupPlanClient;
class InspectionClient;
class TrashClient;

// The bridge clients a cleanup uses: the plans and their execution, the Trash,
// the monitor reading and the browsers a smart cleanup closes and starts again.
struct CleanupClients {
    const CleanupPlanClient& plans;
    const TrashClient& trash;
    const InspectionClient& inspections;
    const BrowserClient& browsers;
};

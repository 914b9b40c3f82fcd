#pragma once

// The 21 pages of the main window, in the order of the page table. A page is
// named the same everywhere: the selection, the side bar, the host's commands
// and the overview's links.
enum class Page {
    Overview,
    Cleanup,
    Browsers,
    Startup,
    LargeFiles,
    Duplicates,
    DiskHealth,
    DiskChanges,
    Uninstaller,
    Updates,
    Tools,
    Journal,
    Stability,
    Settings,
    About,
    NtfsDisks,
    SystemScan,
    Backups,
    BrowserExtensions,
    RegistryAudit,
    InstallMonitor,
};

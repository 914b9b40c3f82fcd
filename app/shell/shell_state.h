#pragma once

#include <QTimer>
#include <memory>

#include "domain/settings/app_settings.h"
#include "domain/shell/start_switches.h"
#include "shell/page_table.h"

enum class ThemeMode { Light, Dark };

// What the main window shows. Changed only through the shell's operations,
// each of which rebuilds the window from it.
struct ShellState {
    ThemeMode themeMode = ThemeMode::Dark;
    Page selectedPage = Page::Overview;
    // The identity of the system scan page: raising it starts a fresh check.
    int scanCounter = 0;
    AppSettings settings;
    // Raised on every disk change the host reports; handed to the disk pages.
    int diskInventoryRevision = 0;
};

// The timers of the monitor poll and the one-shot start-up jobs; a slot is
// empty until its job is scheduled. All are cancelled when the shell ends.
struct ShellTimers {
    std::unique_ptr<QTimer> monitor;
    std::unique_ptr<QTimer> largeFileScan;
    std::unique_ptr<QTimer> browserScan;
    std::unique_ptr<QTimer> diskHistory;

    void cancelAll() {
        for (const std::unique_ptr<QTimer>* timer : {&monitor, &largeFileScan, &browserScan, &diskHistory}) {
            if (*timer) (*timer)->stop();
        }
    }
};

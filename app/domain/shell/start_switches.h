#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How the process was started; fixed for its life.
struct ShellStartFlags {
    bool scheduledScan = false;
    bool scheduledCleanup = false;
    bool backgroundLaunch = false;

    bool operator==(const ShellStartFlags&) const = default;
};

// What the process was started for, read from its start arguments.
struct StartSwitches {
    enum class Mode { Shell, InstallerChoice, InstallerProgress };

    Mode mode = Mode::Shell;
    // The installer's files, each none without its switch and empty for the bare
    // prefix; only the one of the installer mode is passed on.
    std::optional<QString> choicesFilePath;
    std::optional<QString> progressFilePath;

    // Fixed for the life of the process.
    bool scheduledScan = false;
    bool scheduledCleanup = false;
    bool backgroundLaunch = false;

    bool operator==(const StartSwitches&) const = default;
};

// Every argument is compared whole and case-sensitively (the two path switches
// by their prefix); anything else is ignored, the program name included.
StartSwitches readStartSwitches(const QStringList& arguments);

// The shell's flags for a start with SWITCHES.
ShellStartFlags shellStartFlags(const StartSwitches& switches);

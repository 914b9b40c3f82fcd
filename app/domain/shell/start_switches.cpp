/*
 * Turns the command line into a StartSwitches record and passes its launch flags on to the shell.
 * Installer modes are decided first and return early, so the scheduled and background switches are
 * read only for an ordinary start. Arguments that match nothing are ignored.
 */
#include "domain/shell/start_switches.h"

namespace {

const QString kChoicesPrefix = QStringLiteral("--installer-result=");
const QString kProgressPrefix = QStringLiteral("--installer-status=");

}  // namespace

StartSwitches readStartSwitches(const QStringList& arguments) {
    std::optional<QString> choicesPath;
    std::optional<QString> progressPath;
    for (const QString& argument : arguments) {
        // The last one wins when a switch is repeated. With nothing after "=", the path is set but
        // empty, which differs from an absent switch.
        if (argument.startsWith(kChoicesPrefix)) choicesPath = argument.mid(kChoicesPrefix.size());
        if (argument.startsWith(kProgressPrefix)) progressPath = argument.mid(kProgressPrefix.size());
    }

    StartSwitches switches;
    // Progress is tested first, so it wins when both installer switches are given.
    if (arguments.contains(QStringLiteral("--installer-progress"))) {
        switches.mode = StartSwitches::Mode::InstallerProgress;
        switches.progressFilePath = progressPath;
        return switches;
    }
    if (arguments.contains(QStringLiteral("--installer-ui"))) {
        switches.mode = StartSwitches::Mode::InstallerChoice;
        switches.choicesFilePath = choicesPath;
        return switches;
    }
    switches.scheduledScan = arguments.contains(QStringLiteral("--scheduled-scan"));
    switches.scheduledCleanup = arguments.contains(QStringLiteral("--scheduled-cleanup"));
    // A scheduled cleanup implies a background launch; a scheduled scan alone does not.
    switches.backgroundLaunch = switches.scheduledCleanup ||
                                arguments.contains(QStringLiteral("--background-monitor")) ||
                                arguments.contains(QStringLiteral("--minimized"));
    return switches;
}

ShellStartFlags shellStartFlags(const StartSwitches& switches) {
    // The values are matched by position, so their order must follow the members of
    // ShellStartFlags.
    return {switches.scheduledScan, switches.scheduledCleanup, switches.backgroundLaunch};
}

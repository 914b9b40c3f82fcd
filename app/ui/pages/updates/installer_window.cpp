/*
 * Passes both optional paths of the start switches to a launcher the caller owns.
 */
#include "ui/pages/updates/installer_window.h"

#include "ui/pages/updates/installer_launcher.h"

std::unique_ptr<QWidget> installerWindow(const StartSwitches& switches) {
    return std::make_unique<InstallerLauncher>(switches.choicesFilePath, switches.progressFilePath);
}

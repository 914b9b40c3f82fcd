/*
 * Any mode but Shell gets the installer window and returns early, leaving services_ and shell_
 * null.
 */
#include "shell/app_entry.h"

#include "domain/shell/start_switches.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "ui/pages/updates/installer_window.h"

AppEntry::AppEntry(const QStringList& arguments) {
    const StartSwitches switches = readStartSwitches(arguments);
    if (switches.mode != StartSwitches::Mode::Shell) {
        window_ = installerWindow(switches);
        return;
    }
    services_ = std::make_unique<AppServices>();
    auto shell = std::make_unique<KalvorRavirov>(*services_, shellStartFlags(switches));
    // Borrowed: window_ takes ownership below.
    shell_ = shell.get();
    shell_->start();
    window_ = std::move(shell);
}

// Defaulted here because unique_ptr needs the complete AppServices to delete it; window_ goes
// before services_.
AppEntry::~AppEntry() = default;

MethodChannel* AppEntry::trayChannel() const {
    return services_ != nullptr ? services_->trayChannel.get() : nullptr;
}

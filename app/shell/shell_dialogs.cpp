/*
 * Creates the shell's dialogs from the shared services, handing each the given parent; neither
 * function opens its dialog, which is left to the caller.
 */
#include "shell/shell_dialogs.h"

#include "shell/app_services.h"
#include "ui/pages/cleanup/smart_cleanup_dialog.h"
#include "ui/pages/updates/update_dialog.h"

QDialog* smartCleanupDialog(const AppServices& services, bool deletePermanently, QWidget* parent) {
    return new SmartCleanupDialog(services.bridge.cleanup(), deletePermanently, parent);
}

QDialog* updateDialog(const AppServices& services, QWidget* parent) {
    return new UpdateDialog(services.update, std::nullopt, parent);
}

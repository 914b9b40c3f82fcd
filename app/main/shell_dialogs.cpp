/*
 * Each call allocates a new dialog from the shared services and returns it; nothing here keeps a
 * pointer to it or runs it.
 */
#include "main/shell_dialogs.h"

#include "main/app_services.h"
#include "ui/smart_cleanup/smart_cleanup_dialog.h"
#include "ui/update_dialog.h"

QDialog* smartCleanupDialog(const AppServices& services, bool deletePermanently, QWidget* parent) {
    return new SmartCleanupDialog(services.dryRun, deletePermanently, parent);
}

QDialog* updateDialog(const AppServices& services, QWidget* parent) {
    return new UpdateDialog(services.update, std::nullopt, parent);
}

#include "main/shell_dialogs.h"

#include "main/app_services.h"
#include "main/placeholders.h"
#include "ui/update_dialog.h"

QDialog* smartCleanupDialog(const AppServices&, bool, QWidget* parent) {
    return new DialogPlaceholder(QStringLiteral("auto_awesome"), QStringLiteral("Умная очистка"), parent);
}

QDialog* updateDialog(const AppServices& services, QWidget* parent) {
    return new UpdateDialog(services.update, std::nullopt, parent);
}

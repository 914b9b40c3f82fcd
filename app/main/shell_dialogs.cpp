#include "main/shell_dialogs.h"

#include "main/app_services.h"
#include "main/placeholders.h"

QDialog* smartCleanupDialog(const AppServices&, bool, QWidget* parent) {
    return new DialogPlaceholder(QStringLiteral("auto_awesome"), QStringLiteral("Умная очистка"), parent);
}

QDialog* updateDialog(const AppServices&, QWidget* parent) {
    return new DialogPlaceholder(QStringLiteral("system_update"), QStringLiteral("Обновление Kalvor Ravirov"),
                                 parent);
}

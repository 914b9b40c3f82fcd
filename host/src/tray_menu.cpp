/*
 * Builds the tray menu and ties each entry to a slot of the host application.
 */
#include "tray_menu.h"

#include <QKeySequence>

#include "host_application.h"

std::unique_ptr<QMenu> makeTrayMenu(HostApplication& delegate) {
    auto menu = std::make_unique<QMenu>();
    // The application is the receiver of each connection, so Qt drops them when it is destroyed,
    // even if the caller, who owns the menu, keeps it longer.
    menu->addAction(QStringLiteral("Открыть Kalvor Ravirov"), &delegate,  // no-translation
                    &HostApplication::openMainFromTray);
    menu->addAction(QStringLiteral("Открыть очистку"), &delegate,  // no-translation
                    &HostApplication::openCleanupFromTray);
    menu->addAction(QStringLiteral("Настройки"), &delegate,  // no-translation
                    &HostApplication::openSettingsFromTray);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Выйти"), QKeySequence(Qt::CTRL | Qt::Key_Q), &delegate,  // no-translation
                    &HostApplication::quitFromTray);
    return menu;
}

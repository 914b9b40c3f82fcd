#include "tray_menu.h"

#include <QKeySequence>

#include "app_delegate.h"

std::unique_ptr<QMenu> makeTrayMenu(AppDelegate& delegate) {
    auto menu = std::make_unique<QMenu>();
    menu->addAction(QStringLiteral("Открыть Kalvor Ravirov"), &delegate,  // no-translation
                    &AppDelegate::openMainFromTray);
    menu->addAction(QStringLiteral("Открыть очистку"), &delegate,  // no-translation
                    &AppDelegate::openCleanupFromTray);
    menu->addAction(QStringLiteral("Настройки"), &delegate,  // no-translation
                    &AppDelegate::openSettingsFromTray);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Выйти"), QKeySequence(Qt::CTRL | Qt::Key_Q), &delegate,  // no-translation
                    &AppDelegate::quitFromTray);
    return menu;
}

#include "main/installer_window.h"

#include <QVBoxLayout>
#include <QWidget>

#include "ui/app_theme.h"
#include "ui/empty_state.h"

std::unique_ptr<QWidget> installerWindow(const StartSwitches&) {
    // Until the installer launcher is built, its window only names what is
    // happening. It has the dark theme and no language scope, as the launcher will.
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Kalvor Ravirov"));
    window->setPalette(AppTheme::dark().palette());
    window->setAutoFillBackground(true);
    window->resize(560, 360);
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(
        new EmptyState(QStringLiteral("install_desktop"), QStringLiteral("Устанавливаем Kalvor Ravirov")));
    return window;
}

#pragma once

#include <QPixmap>
#include <QString>
#include <optional>

// The application's square icon drawn in its own colours at the menu-bar
// item's size, 18 by 18; none when the resource RESOURCE cannot be read.
std::optional<QPixmap> trayBrandImage(const QString& resource = QStringLiteral(":/brand/app-icon.svg"));

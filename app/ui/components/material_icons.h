#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// The Material icons, drawn from the icon font compiled into the program.
// Icons are named as the icon set names them ("search", "delete", "storage").
namespace MaterialIcons {

// The glyph of an icon; a null character for an unknown name.
QChar glyph(const QString& name);
QFont font(int pixelSize);
// Draws the icon centred in the rectangle, as large as its shorter side.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& colour);
// The icon as an image, for buttons and other widgets that take a QIcon.
QIcon icon(const QString& name, const QColor& colour, int pixelSize);

}  // namespace MaterialIcons

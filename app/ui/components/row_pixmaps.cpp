/*
 * Keeps small drawings as pixmaps, so that rows painted again and again copy them instead of
 * drawing them anew. An icon or a tick box is turned into a key and a drawing function, and paint
 * runs that function only when the key, size and pixel ratio have not been met before. A key must
 * therefore name everything that changes the look.
 */
#include "ui/components/row_pixmaps.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/tick_box.h"

size_t qHash(const RowPixmaps::Key& key, size_t seed) {
    return qHashMulti(seed, key.name, key.size.width(), key.size.height(), key.pixelRatio);
}

void RowPixmaps::paint(QPainter& painter, const QRectF& rect, const QString& key, const Drawing& drawing) {
    const qreal pixelRatio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const Key found{key, rect.size(), pixelRatio};
    auto pixmap = pixmaps_.constFind(found);
    if (pixmap == pixmaps_.constEnd()) {
        // Rounded up so that a fractional edge is not cut off: 15 wide at a ratio of 1.25 is
        // 18.75, which makes 19 pixels.
        QPixmap made(std::ceil(rect.width() * pixelRatio), std::ceil(rect.height() * pixelRatio));
        made.setDevicePixelRatio(pixelRatio);
        // A new pixmap's content is undefined until it is filled.
        made.fill(Qt::transparent);
        QPainter onPixmap(&made);
        drawing(onPixmap, QRectF(QPointF(), rect.size()));
        // Painting must end before the pixmap is copied into the cache.
        onPixmap.end();
        pixmap = pixmaps_.insert(found, made);
    }
    painter.drawPixmap(rect.topLeft(), *pixmap);
}

void RowPixmaps::paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& colour) {
    // The leading word keeps icons and tick boxes apart in the shared cache.
    paint(painter, rect, QStringLiteral("icon %1 %2").arg(name).arg(colour.rgba()),
          [&name, &colour](QPainter& onPixmap, const QRectF& area) {
              MaterialIcons::paint(onPixmap, area, name, colour);
          });
}

void RowPixmaps::paintTickBox(QPainter& painter, const QRectF& box, Qt::CheckState state, bool enabled,
                              const AppTheme& theme) {
    // The theme's colours are part of the key, so a change of theme draws new boxes.
    const QString key = QStringLiteral("tick %1 %2 %3 %4 %5")
                            .arg(state)
                            .arg(enabled)
                            .arg(theme.text.rgba())
                            .arg(theme.primary.rgba())
                            .arg(theme.window.rgba());
    paint(painter, box, key, [state, enabled, &theme](QPainter& onPixmap, const QRectF& area) {
        ::paintTickBox(onPixmap, area, state, enabled, theme);
    });
}

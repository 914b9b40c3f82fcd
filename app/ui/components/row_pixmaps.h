#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
struct AppTheme;

// What a list delegate paints alike on many rows (icons, tick boxes, dividers),
// drawn once into pixmaps and then copied: laying a glyph out as text or
// stroking an antialiased path again for every row costs more than the rest of it.
class RowPixmaps {
  public:
    using Drawing = std::function<void(QPainter& painter, const QRectF& area)>;

    // Draws what DRAWING paints into an area of RECT's size at RECT, from the
    // pixmap made for KEY (naming all the drawing depends on but the size), the
    // size and the painter's device pixel ratio.
    void paint(QPainter& painter, const QRectF& rect, const QString& key, const Drawing& drawing);
    // MaterialIcons::paint, from a pixmap.
    void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& colour);
    // ::paintTickBox, from a pixmap.
    void paintTickBox(QPainter& painter, const QRectF& box, Qt::CheckState state, bool enabled,
                      const AppTheme& theme);

  private:
    struct Key {
        QString name;
        QSizeF size;
        qreal pixelRatio;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed);

    QHash<Key, QPixmap> pixmaps_;
};

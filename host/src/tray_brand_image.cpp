/*
 * Scales an icon resource smoothly into a small transparent image and returns it as a pixmap.
 */
#include "tray_brand_image.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int kSide = 18;

}  // namespace

std::optional<QPixmap> trayBrandImage(const QString& resource) {
    const QImage source(resource);
    if (source.isNull()) return std::nullopt;
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would show through wherever the icon is
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.drawImage(QRectF(0, 0, kSide, kSide), source);
    // The painter must let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

/*
 * Shows an application's image in a rounded square, or a symbol on a tinted square when no image
 * can be read. A new path is loaded into an image at twice the widget's size; a null image leads
 * to the symbol, any other is clipped to the rounded shape and set as the label's pixmap. Whether
 * the symbol is hidden is the only record of which of the two is shown, and painting reads it to
 * decide on the tinted square.
 */
#include "ui/pages/applications/application_icon.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/components/app_theme.h"
#include "ui/components/material_icon_view.h"

namespace {

// The application's image at twice SIZE, or a null image when it has none.
QImage applicationImage(const QString& iconPath, int size) {
    static const QStringList kImageEndings{".png", ".jpg", ".jpeg", ".webp", ".icns"};
    const bool isImage =
        std::any_of(kImageEndings.begin(), kImageEndings.end(),
                    [&iconPath](const QString& ending) { return iconPath.endsWith(ending); });
    // An empty path has none of the endings, so it gives a null image without a look at the disk.
    if (!isImage || !QFileInfo(iconPath).isFile()) return {};
    QImageReader reader(iconPath);
    reader.setScaledSize(QSize(size, size) * 2);
    // A file that cannot be decoded also comes back as a null image, which setIconPath answers
    // with the symbol.
    return reader.read();
}

QPixmap roundedPixmap(const QImage& image, int size) {
    QPixmap rounded(QSize(size, size) * 2);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The radius is in doubled pixels: size 36 gives a 72 pixel square with radius 18, seen as 9,
    // the same quarter of the side that paintEvent uses for the tinted square.
    clip.addRoundedRect(QRectF(rounded.rect()), size / 2.0, size / 2.0);
    painter.setClipPath(clip);
    const QImage fitted = image.scaled(rounded.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(
        QPointF((rounded.width() - fitted.width()) / 2.0, (rounded.height() - fitted.height()) / 2.0),
        fitted);
    painter.end();
    // Set after the painting, so that the coordinates above are real pixels; from here on 72
    // pixels count as 36.
    rounded.setDevicePixelRatio(2);
    return rounded;
}

}  // namespace

InstalledApplicationIcon::InstalledApplicationIcon(int size, QWidget* parent) : QLabel(parent), size_(size) {
    setObjectName(QStringLiteral("applicationIcon"));
    setFixedSize(size, size);
    // Whole-number arithmetic: size 36 gives a symbol of 21, moved in by 7 from the left and the
    // top.
    const int symbolSize = size * 6 / 10;
    symbol_ = new MaterialIconView(QStringLiteral("apps"), symbolSize, this);
    symbol_->move((size - symbolSize) / 2, (size - symbolSize) / 2);
    showSymbol();
}

void InstalledApplicationIcon::setIconPath(const QString& iconPath) {
    // The same path is not read again. An empty first path also ends here, with the symbol the
    // constructor has already shown.
    if (iconPath == iconPath_) return;
    iconPath_ = iconPath;
    const QImage image = applicationImage(iconPath, size_);
    if (image.isNull()) {
        showSymbol();
        return;
    }
    symbol_->hide();
    setPixmap(roundedPixmap(image, size_));
}

void InstalledApplicationIcon::showSymbol() {
    // Drops the pixmap of an earlier application, which would otherwise be drawn under the symbol.
    clear();
    symbol_->show();
    colourSymbol();
}

void InstalledApplicationIcon::colourSymbol() {
    symbol_->setColour(AppTheme::of(this).primary);
    // The tinted square takes its colour in paintEvent, so the label has to be repainted along
    // with the symbol.
    update();
}

void InstalledApplicationIcon::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) colourSymbol();
}

void InstalledApplicationIcon::paintEvent(QPaintEvent* event) {
    // Asks whether the symbol is hidden itself, not whether it is on the screen, so the answer
    // also holds while a parent is hidden.
    if (symbol_->isVisibleTo(this)) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor square = AppTheme::of(this).primary;
        square.setAlpha(40);
        painter.setBrush(square);
        painter.drawRoundedRect(rect(), size_ / 4.0, size_ / 4.0);
    }
    QLabel::paintEvent(event);
}

InstalledApplicationIcon* applicationIcon(const QString& iconPath, int size, QWidget* parent) {
    auto* icon = new InstalledApplicationIcon(size, parent);
    icon->setIconPath(iconPath);
    return icon;
}

/*
 * Shows one picture cropped to a rounded strip, or a file icon when there is none. setPath picks
 * the picture through a cache by path, and paintEvent only draws what was picked, so no decoding
 * happens while painting.
 */
#include "ui/pages/storage/duplicate_preview.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "domain/storage/duplicate_rules.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"

namespace {

// Wide enough for the panel at any width it is given.
constexpr int kDecodedWidth = 720;

}  // namespace

DuplicatePreview::DuplicatePreview(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setObjectName(QStringLiteral("duplicatePreview"));
}

void DuplicatePreview::setPath(const QString& path) {
    // The same path is not looked up again, even if the file has changed on disk.
    if (path == path_) return;
    path_ = path;
    picture_ = isDuplicateImagePath(path) ? pictureOf(path) : QPixmap();
    update();
}

QPixmap DuplicatePreview::pictureOf(const QString& path) {
    const auto cached = decoded_.constFind(path);
    if (cached != decoded_.constEnd()) return *cached;
    QPixmap picture;
    const QFileInfo file(path);
    QImageReader reader(path);
    // The size is asked before decoding, so the scale can be set first and an unreadable image is
    // skipped.
    const QSize size = reader.size();
    if (file.isFile() && file.size() <= kLargestDecodedBytes && size.isValid() && !size.isEmpty()) {
        // Decoded straight at the shown size: covering the strip's width and height.
        const qreal scale =
            std::min(1.0, std::max(qreal(kDecodedWidth) / size.width(), qreal(kHeight) / size.height()));
        // A 4000x3000 image gets the larger of 0.18 and 0.027 and is decoded at 720x540. The cap
        // of 1.0 keeps small images at their own size.
        reader.setScaledSize((QSizeF(size) * scale).toSize().expandedTo(QSize(1, 1)));
        const QImage image = reader.read();
        if (!image.isNull()) picture = QPixmap::fromImage(image);
    }
    // Failures are stored as null pictures too, so a bad file is not tried again.
    decoded_.insert(path, picture);
    return picture;
}

void DuplicatePreview::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    painter.setClipPath(clip);
    painter.fillRect(rect(), withOpacity(theme.primary, 0.08));
    if (picture_.isNull()) {
        MaterialIcons::paint(painter, QRectF(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36),
                             QStringLiteral("insert_drive_file"), withOpacity(theme.text, 0.5));
        return;
    }
    // In a 400 pixel wide strip a 720x540 picture becomes 400x300 and starts at y -110, so its
    // middle 80 rows show.
    const QSize covered = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target((width() - covered.width()) / 2, (height() - covered.height()) / 2, covered.width(),
                       covered.height());
    painter.drawPixmap(target, picture_);
}

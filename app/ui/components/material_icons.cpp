/*
 * Turns icon names into glyphs of a font and draws those glyphs as text. A name goes through
 * glyph, which looks it up in a table built on first use; paint then draws the character, and icon
 * wraps paint to fill a pixmap. The font is loaded once, when a font is first asked for.
 */
#include "ui/components/material_icons.h"

#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QSet>

namespace {

Q_LOGGING_CATEGORY(iconLog, "kalvor.icons")

struct Codepoint {
    const char* name;
    // A single UTF-16 unit, so an icon's code point can be at most 0xFFFF.
    char16_t unit;
};

// Generated at configure time from the icon font package's codepoint list.
constexpr Codepoint kCodepoints[] = {
#include "material_icon_codepoints.inc"
};

const QHash<QString, QChar>& glyphsByName() {
    static const QHash<QString, QChar> glyphs = [] {
        QHash<QString, QChar> result;
        result.reserve(std::size(kCodepoints));
        for (const Codepoint& codepoint : kCodepoints)
            result.insert(QLatin1String(codepoint.name), codepoint.unit);
        return result;
    }();
    return glyphs;
}

QString fontFamily() {
    static const QString family = [] {
        // A failed load gives an id with no families, which the check below catches. The static
        // keeps that result too, so the load is not tried again and the error is logged once.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qCCritical(iconLog) << "the icon font could not be loaded";
            return QString();
        }
        return families.first();
    }();
    return family;
}

}  // namespace

namespace MaterialIcons {

QChar glyph(const QString& name) {
    const QChar found = glyphsByName().value(name);
    // Painting asks for the same name again and again; remembering the reported ones keeps the log
    // to one warning a name.
    static QSet<QString> reported;
    if (found.isNull() && !reported.contains(name)) {
        reported.insert(name);
        qCWarning(iconLog) << "unknown icon" << name;
    }
    return found;
}

QFont font(int pixelSize) {
    QFont result(fontFamily());
    result.setPixelSize(pixelSize);
    // Keeps Qt from borrowing a glyph missing in this font from another one.
    result.setStyleStrategy(QFont::NoFontMerging);
    return result;
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& colour) {
    const QChar character = glyph(name);
    if (character.isNull()) return;
    const int size = static_cast<int>(qMin(rect.width(), rect.height()));
    painter.save();
    painter.setFont(font(size));
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignCenter, QString(character));
    painter.restore();
}

// The pixmap holds two pixels for each logical one: a size of 18 gives 36 by 36 pixels, while the
// painter still works in an 18 by 18 square.
QIcon icon(const QString& name, const QColor& colour, int pixelSize) {
    QPixmap pixmap(pixelSize * 2, pixelSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, pixelSize, pixelSize), name, colour);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace MaterialIcons

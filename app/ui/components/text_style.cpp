/*
 * Turns a text style into the font and colour to draw with, and offers ready-made styles. Fields
 * left at their defaults keep what the base font or the palette supplies.
 */
#include "ui/components/text_style.h"

#include <cmath>

#include "ui/components/app_theme.h"

QFont TextStyle::font(QFont base) const {
    // Pixel sizes are whole numbers, so fractions are rounded: 10.5 becomes 11. The guard matters,
    // as Qt rejects a pixel size of 0.
    if (fontSize > 0) base.setPixelSize(static_cast<int>(std::lround(fontSize)));
    if (weight) base.setWeight(*weight);
    if (letterSpacing != 0) base.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    if (capitals) base.setCapitalization(QFont::AllUppercase);
    return base;
}

QColor TextStyle::colourIn(const QPalette& palette) const {
    const QColor base = colour.value_or(palette.color(QPalette::WindowText));
    // A disabled text shows that it is disabled by reading less.
    if (!readableOnTheme || palette.currentColorGroup() == QPalette::Disabled)
        return withOpacity(base, opacity);
    // The opacity goes into the readable variant instead of being applied afterwards, where it
    // would fade the result again.
    return AppTheme::inPalette(palette).readable(base, opacity);
}

QFont sizedFont(const QFont& base, int pixelSize, bool semibold) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

TextStyle semibold(qreal fontSize) {
    TextStyle style;
    style.fontSize = fontSize;
    style.weight = QFont::DemiBold;
    return style;
}

TextStyle muted(qreal fontSize) {
    TextStyle style;
    style.fontSize = fontSize;
    style.opacity = 0.57;
    return style;
}

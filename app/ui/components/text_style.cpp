#include "ui/components/text_style.h"

#include <cmath>

#include "ui/components/app_theme.h"

QFont TextStyle::font(QFont base) const {
    if (fontSize > 0) base.setPixelSize(static_cast<int>(std::lround(fontSize)));
    if (weight) base.setWeight(*weight);
    if (letterSpacing != 0) base.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    if (capitals) base.setCapitalization(QFont::AllUppercase);
    return base;
}

QColor TextStyle::colourIn(const QPalette& palette) const {
    if (!colour) return withOpacity(palette.color(QPalette::WindowText), opacity);
    return withOpacity(readableOnTheme ? AppTheme::inPalette(palette).readable(*colour) : *colour, opacity);
}

TextStyle muted(qreal fontSize) {
    TextStyle style;
    style.fontSize = fontSize;
    style.opacity = 0.57;
    return style;
}

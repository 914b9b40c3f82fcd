#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <optional>

// How a text is drawn. Sizes are logical pixels. A style without a colour uses
// the theme's text colour (times the opacity), so it follows a theme switch.
struct TextStyle {
    qreal fontSize = 0;  // 0 keeps the inherited size
    std::optional<QFont::Weight> weight;
    qreal letterSpacing = 0;
    qreal lineHeight = 0;  // multiple of the font size; 0 keeps the font's own
    std::optional<QColor> colour;
    // A text on the theme's window or cards (a status, a link, a secondary
    // text) is drawn in the theme's readable variant of its colour and
    // opacity. A text on a ground of its own (a coloured bar, a brand panel),
    // whose colour was chosen for that ground, turns this off.
    bool readableOnTheme = true;
    qreal opacity = 1;
    bool capitals = false;

    QFont font(QFont base) const;
    QColor colourIn(const QPalette& palette) const;
};

// BASE at PIXEL_SIZE, semibold when asked: the fonts of rows a list paints itself.
QFont sizedFont(const QFont& base, int pixelSize, bool semibold = false);

// The secondary text style of all pages: the theme's text colour at 57 % opacity.
TextStyle muted(qreal fontSize = 11);
// The strong text of titles and figures: FONT_SIZE (the default size when 0), semibold.
TextStyle semibold(qreal fontSize = 0);

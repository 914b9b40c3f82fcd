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
    // A coloured text on the theme's window or cards (a status, a link) is
    // drawn in the theme's readable variant of its colour.
    bool readableOnTheme = false;
    qreal opacity = 1;
    bool capitals = false;

    QFont font(QFont base) const;
    QColor colourIn(const QPalette& palette) const;
};

// The secondary text style of all pages: the theme's text colour at 57 % opacity.
TextStyle muted(qreal fontSize = 11);

#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The colours of one of the two themes. A window shows a theme by carrying its
// palette; components read the roles back from their own palette, so a theme
// switch reaches every widget below the window.
struct AppTheme {
    bool isDark = true;
    QColor primary;  // buttons, selection, focus
    QColor window;
    QColor surface;  // cards
    QColor text;
    QColor divider;  // outlines and dividers
    QColor error;

    static AppTheme light();
    static AppTheme dark();
    static AppTheme forMode(bool dark) { return dark ? AppTheme::dark() : AppTheme::light(); }
    // The theme whose palette the widget carries, in the colours of the
    // widget's state (a disabled widget gets the disabled colours).
    static AppTheme of(const QWidget* widget);
    // The theme's own colours in a palette, whatever state it is shown for:
    // for components that fade themselves when disabled.
    static AppTheme inPalette(const QPalette& palette);

    QPalette palette() const;
    // COLOUR as the colour of a text on this theme's window, its cards, a
    // shaded panel and a light tint of COLOUR (a tag or pill): moved toward the
    // theme's text colour just far enough to read at 4.5:1 on each, so a status
    // colour keeps its hue while it stays readable in both themes.
    QColor readable(const QColor& colour) const;
    // COLOUR at OPACITY (a secondary text) made readable the same way: the
    // opacity rises just far enough, then the colour moves as readable() does.
    QColor readable(const QColor& colour, qreal opacity) const;
};

QColor withOpacity(const QColor& colour, qreal opacity);
// The colour a fraction of the way from one colour to another (0 gives from).
QColor blendColours(const QColor& from, const QColor& to, qreal fraction);
// The contrast of two opaque colours as WCAG measures it: 1 (none) to 21.
qreal contrastBetween(const QColor& first, const QColor& second);

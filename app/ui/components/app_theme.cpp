/*
 * Turns a theme's colours into a full QPalette and recovers them from one, with the colour
 * arithmetic used along the way. light() and dark() supply the base colours, palette() spreads
 * them over the Qt roles, and themeInGroup() reads six of those roles back, so the roles written
 * and read must stay matched. readable() searches for a text colour by combining withOpacity(),
 * blendColours() and contrastBetween(). Nothing here keeps state between calls.
 */
#include "ui/components/app_theme.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Disabled texts keep a contrast of at least 3:1 to the surfaces and to the
// disabled button fill in both themes.
constexpr qreal kDisabledOpacity = 0.6;
constexpr qreal kDisabledFillShare = 0.08;
constexpr qreal kPlaceholderOpacity = 0.57;
// Normal-sized text reads at 4.5:1; tags and pills tint their ground with
// their colour up to this share.
constexpr qreal kReadableContrast = 4.5;
constexpr qreal kTintShare = 0.14;
// A panel set off from its card (a notice, a row on hover) is shaded up to
// this share of the way to the divider colour.
constexpr qreal kShadedShare = 0.5;
// Twenty steps move a colour 5% at a time toward the text colour, from 0% to 95%.
constexpr int kReadableSteps = 20;
constexpr qreal kOpacityStep = 0.02;

// Alpha plays no part here, so a translucent colour has to be blended onto its ground before it is
// measured.
qreal relativeLuminance(const QColor& colour) {
    const auto channel = [](qreal value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

}  // namespace

AppTheme AppTheme::light() {
    return {false,
            QColor(0x24, 0x77, 0xF3),
            QColor(0xF4, 0xF7, 0xFB),
            QColor(Qt::white),
            QColor(0x14, 0x22, 0x38),
            QColor(0xD7, 0xE1, 0xEC),
            QColor(0xEF, 0x44, 0x44)};
}

AppTheme AppTheme::dark() {
    return {true,
            QColor(0x14, 0xB8, 0xF1),
            QColor(0x04, 0x11, 0x1F),
            QColor(0x0A, 0x1E, 0x33),
            QColor(0xED, 0xF3, 0xFB),
            QColor(0x29, 0x41, 0x58),
            QColor(0xEF, 0x44, 0x44)};
}

namespace {

// BrightText holds the error colour because palette() stores it there. Changing a role on one side
// without the other makes components read the wrong colour.
AppTheme themeInGroup(const QPalette& palette, QPalette::ColorGroup group) {
    AppTheme theme;
    theme.window = palette.color(group, QPalette::Window);
    // The palette has no brightness flag, so the window colour decides: the light theme's window
    // has a lightness near 0.97, the dark theme's one near 0.07.
    theme.isDark = theme.window.lightnessF() < 0.5;
    theme.primary = palette.color(group, QPalette::Highlight);
    theme.surface = palette.color(group, QPalette::Base);
    theme.text = palette.color(group, QPalette::WindowText);
    theme.divider = palette.color(group, QPalette::Mid);
    theme.error = palette.color(group, QPalette::BrightText);
    return theme;
}

}  // namespace

AppTheme AppTheme::of(const QWidget* widget) {
    const QPalette& palette = widget->palette();
    return themeInGroup(palette, palette.currentColorGroup());
}

AppTheme AppTheme::inPalette(const QPalette& palette) { return themeInGroup(palette, QPalette::Active); }

QPalette AppTheme::palette() const {
    QPalette result;
    const QColor onPrimary = isDark ? window : QColor(Qt::white);
    const auto setAll = [&result](QPalette::ColorRole role, const QColor& colour) {
        result.setColor(QPalette::All, role, colour);
    };
    setAll(QPalette::Window, window);
    setAll(QPalette::WindowText, text);
    setAll(QPalette::Base, surface);
    setAll(QPalette::AlternateBase, blendColours(surface, text, 0.04));
    setAll(QPalette::Text, text);
    setAll(QPalette::Button, surface);
    setAll(QPalette::ButtonText, text);
    setAll(QPalette::Highlight, primary);
    setAll(QPalette::HighlightedText, onPrimary);
    setAll(QPalette::Link, primary);
    setAll(QPalette::LinkVisited, primary);
    setAll(QPalette::BrightText, error);
    setAll(QPalette::Mid, divider);
    setAll(QPalette::Midlight, blendColours(divider, surface, 0.5));
    setAll(QPalette::Light, isDark ? divider.lighter(130) : QColor(Qt::white));
    setAll(QPalette::Dark, isDark ? divider.darker(130) : divider.darker(115));
    setAll(QPalette::Shadow, withOpacity(Qt::black, 0.3));
    setAll(QPalette::ToolTipBase, surface);
    setAll(QPalette::ToolTipText, text);
    setAll(QPalette::PlaceholderText, withOpacity(text, kPlaceholderOpacity));
    // These overrides must follow the setAll calls, which write the Disabled group too and would
    // replace them. For a disabled widget, AppTheme::of() then returns the faded text, and the
    // disabled fill as its primary colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        result.setColor(QPalette::Disabled, role, withOpacity(text, kDisabledOpacity));
    }
    const QColor disabledFill = blendColours(surface, text, kDisabledFillShare);
    result.setColor(QPalette::Disabled, QPalette::Button, disabledFill);
    result.setColor(QPalette::Disabled, QPalette::Highlight, disabledFill);
    result.setColor(QPalette::Disabled, QPalette::HighlightedText, withOpacity(text, kDisabledOpacity));
    return result;
}

QColor AppTheme::readable(const QColor& colour) const { return readable(colour, 1); }

// Tries the smallest change first. From an opacity of 0.7 it tests 0.70, 0.72 and so on below 1,
// then the opaque colour moving toward the text colour. With an opacity of 1 the first loop is
// skipped. The last resort, the plain text colour, is returned without a test.
QColor AppTheme::readable(const QColor& colour, qreal opacity) const {
    // The tinted ground is mixed from the colour as given and stays fixed while the shown colour
    // moves.
    const QColor grounds[] = {window, surface, blendColours(window, divider, kShadedShare),
                              blendColours(surface, colour, kTintShare)};
    const auto reads = [&grounds](const QColor& shown) {
        return std::all_of(std::cbegin(grounds), std::cend(grounds), [&shown](const QColor& ground) {
            // A translucent text is seen mixed with its ground.
            const QColor seen = blendColours(ground, QColor(shown.rgb()), shown.alphaF());
            return contrastBetween(seen, ground) >= kReadableContrast;
        });
    };
    for (qreal shownOpacity = opacity; shownOpacity < 1; shownOpacity += kOpacityStep) {
        if (reads(withOpacity(colour, shownOpacity))) return withOpacity(colour, shownOpacity);
    }
    // Step 0 is the colour itself at full strength, which the opacity loop stops short of.
    for (int step = 0; step < kReadableSteps; ++step) {
        const QColor shown = blendColours(colour, text, static_cast<qreal>(step) / kReadableSteps);
        if (reads(shown)) return shown;
    }
    return text;
}

QColor withOpacity(const QColor& colour, qreal opacity) {
    QColor result = colour;
    // Multiplies the alpha already there instead of replacing it: 0.5 at an opacity of 0.6 becomes
    // 0.3.
    result.setAlphaF(colour.alphaF() * opacity);
    return result;
}

QColor blendColours(const QColor& from, const QColor& to, qreal fraction) {
    // Alpha is mixed like the other channels and the fraction is not clamped. A channel going from
    // 255 toward 20 by 0.04 lands near 246.
    const auto mix = [fraction](float a, float b) { return a + (b - a) * static_cast<float>(fraction); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

qreal contrastBetween(const QColor& first, const QColor& second) {
    const qreal a = relativeLuminance(first);
    const qreal b = relativeLuminance(second);
    // Taking the lighter one as numerator makes the order of the arguments irrelevant. White and
    // black give 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

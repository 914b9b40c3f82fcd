#include "ui/components/app_style.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <cmath>

#include "ui/components/action_button.h"
#include "ui/components/app_theme.h"

namespace {

double luminanceOf(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrastOf(const QColor& first, const QColor& second) {
    const double a = luminanceOf(first);
    const double b = luminanceOf(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The strongest contrast between the colour at BACKGROUND and any pixel of the widget.
double strongestContrast(QWidget& widget, QPoint background) {
    const QImage image = widget.grab().toImage();
    const QColor base = image.pixelColor(background);
    double strongest = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, contrastOf(base, image.pixelColor(x, y)));
    }
    return strongest;
}

TEST(AppStyle, DisabledButtonsStayReadableInBothThemes) {
    AppStyle style;
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        for (const ActionButton::Kind kind : {ActionButton::Kind::Filled, ActionButton::Kind::Outlined}) {
            ActionButton button(kind, QStringLiteral("delete"), QStringLiteral("Удалить"));
            button.setPalette(AppTheme::forMode(dark).palette());
            button.setAutoFillBackground(true);
            button.setEnabled(false);
            button.resize(button.sizeHint());
            // The right padding shows the button's own fill.
            EXPECT_GE(strongestContrast(button, QPoint(button.width() - 6, button.height() / 2)), 3.0);
        }
        QPushButton push(QStringLiteral("Отмена"));
        push.setStyle(&style);
        push.setPalette(AppTheme::forMode(dark).palette());
        push.setEnabled(false);
        push.resize(120, 32);
        EXPECT_GE(strongestContrast(push, QPoint(push.width() / 2, 4 + 2)), 3.0);
    }
}

TEST(AppStyle, AnUntickedCheckBoxStandsOutInBothThemes) {
    AppStyle style;
    for (const bool dark : {true, false}) {
        QCheckBox box;
        box.setStyle(&style);
        box.setPalette(AppTheme::forMode(dark).palette());
        box.setAutoFillBackground(true);
        box.resize(40, 24);
        const QImage image = box.grab().toImage();
        const QColor background = image.pixelColor(image.width() - 2, image.height() / 2);
        double strongest = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                strongest = std::max(strongest, contrastOf(background, image.pixelColor(x, y)));
            }
        }
        EXPECT_GE(strongest, 3.0) << (dark ? "dark" : "light");
    }
}

}  // namespace

#include "ui/components/app_style.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QPushButton>

#include "contrast.h"
#include "ui/components/action_button.h"
#include "ui/components/app_theme.h"

namespace {

// The strongest contrast between the colour at BACKGROUND and any pixel of the widget.
double strongestContrast(QWidget& widget, QPoint background) {
    const QImage image = widget.grab().toImage();
    return strongestContrast(image, image.rect(), image.pixelColor(background));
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
        const double strongest = strongestContrast(image, image.rect(), background);
        EXPECT_GE(strongest, 3.0) << (dark ? "dark" : "light");
    }
}

}  // namespace

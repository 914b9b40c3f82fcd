/*
 * Draws widgets under AppStyle offscreen and measures the pixels, so the checks hold for what is
 * painted and not just for palette values. The contrast tests repeat in the dark and light themes:
 * they grab a picture, sample a point known to show only background, and require some pixel to
 * reach 3:1 against it. StyledScrollBar serves the geometry tests by asking the style for the same
 * subcontrol rectangles that it uses to draw and to take clicks.
 */
#include "ui/components/app_style.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "contrast.h"
#include "ui/components/action_button.h"
#include "ui/components/app_theme.h"

namespace {

// The strongest contrast between the colour at BACKGROUND and any pixel of the widget.
double strongestContrast(QWidget& widget, QPoint background) {
    // BACKGROUND indexes the picture's pixels directly, so it matches widget coordinates at a
    // device pixel ratio of 1. It must fall on plain fill: a point on text or an outline would
    // make the measured contrast meaningless.
    const QImage image = widget.grab().toImage();
    return strongestContrast(image, image.rect(), image.pixelColor(background));
}

TEST(AppStyle, DisabledButtonsStayReadableInBothThemes) {
    // QWidget::setStyle does not take ownership, so the style is declared before the widgets that
    // use it and is destroyed after them. The other tests here keep the same order.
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
        // Samples the fill at (60, 6), near the top edge and above the centred label, so that the
        // label's pixels are compared with the button and not with themselves.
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
        // At 40 by 24 this is the point (38, 12), at the far end from the box, which a
        // left-to-right layout draws on the left. With no text set, only the filled background
        // shows there.
        const QColor background = image.pixelColor(image.width() - 2, image.height() / 2);
        const double strongest = strongestContrast(image, image.rect(), background);
        EXPECT_GE(strongest, 3.0) << (dark ? "dark" : "light");
    }
}

// A scroll bar under the application style: its handle, where it is drawn
// and where the bar takes clicks.
class StyledScrollBar : public QScrollBar {
  public:
    // The content length is the range plus one page, 900 + 100 = 1000, so a page is a tenth of it.
    // On the 400-pixel track this gives a handle of 400 * 100 / 1000 = 40 pixels.
    explicit StyledScrollBar(QStyle& style) : QScrollBar(Qt::Vertical) {
        setStyle(&style);
        setRange(0, 900);
        setPageStep(100);
        resize(style.pixelMetric(QStyle::PM_ScrollBarExtent), 400);
    }

    // initStyleOption is protected in QScrollBar, so the subclass exposes a filled option. It is a
    // copy of the current state: take a new one after changing the value.
    QStyleOptionSlider option() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }

    QRect part(QStyle::SubControl part) const {
        const QStyleOptionSlider shown = option();
        return style()->subControlRect(QStyle::CC_ScrollBar, &shown, part, this);
    }
};

TEST(AppStyle, ScrollBarsHaveNoArrowsAndTheirHandleRunsTheWholeTrack) {
    AppStyle style;
    StyledScrollBar bar(style);
    EXPECT_TRUE(bar.part(QStyle::SC_ScrollBarAddLine).isEmpty());
    EXPECT_TRUE(bar.part(QStyle::SC_ScrollBarSubLine).isEmpty());
    EXPECT_EQ(bar.part(QStyle::SC_ScrollBarSlider), QRect(0, 0, bar.width(), 40)) << "a tenth of the content shows";

    bar.setValue(bar.maximum());
    // QRect::bottom() is the last row inside the rectangle, hence the height less one: the handle
    // covers rows 360 to 399.
    EXPECT_EQ(bar.part(QStyle::SC_ScrollBarSlider).bottom(), bar.height() - 1);
    // A click on the track above the handle pages up, as on any scroll bar.
    bar.setValue(450);
    // At 450 of 900 the handle has moved half of its free travel, (400 - 40) / 2 = 180, so it
    // starts at row 180 and a click at row 10 lands on the track above it.
    const QStyleOptionSlider option = bar.option();
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(5, 10), &bar),
              QStyle::SC_ScrollBarSubPage);
}

TEST(AppStyle, AScrollBarsHandleStandsOutInBothThemes) {
    AppStyle style;
    for (const bool dark : {true, false}) {
        StyledScrollBar bar(style);
        bar.setPalette(AppTheme::forMode(dark).palette());
        bar.setAutoFillBackground(true);
        bar.setBackgroundRole(QPalette::Base);
        const QImage image = bar.grab().toImage();
        // The value is still 0, so the handle fills rows 0 to 39 and row 398 shows bare track.
        const QColor track = image.pixelColor(image.width() / 2, image.height() - 2);
        EXPECT_GE(strongestContrast(image, bar.part(QStyle::SC_ScrollBarSlider), track), 3.0)
            << (dark ? "dark" : "light");
    }
}

// A drop-down field is filled like the theme's fields and outlined so that it
// stands out from the window, rather than in Fusion's grey bevel.
TEST(AppStyle, ComboBoxFieldsTakeTheThemeOfTheirWindow) {
    AppStyle style;
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppTheme theme = AppTheme::forMode(dark);
        QWidget window;
        window.setPalette(theme.palette());
        window.setAutoFillBackground(true);
        window.resize(220, 40);
        QComboBox box(&window);
        box.setStyle(&style);
        box.addItem(QStringLiteral("7"));
        box.setGeometry(10, 6, 200, 28);
        const QImage image = window.grab().toImage();
        // The field spans x 10 to 209 and y 6 to 33, so this is its middle, clear of the short
        // text on the left and the arrow on the right.
        EXPECT_EQ(image.pixelColor(110, 20), theme.surface);
        // One row of pixels along the outline, starting 20 pixels in from each end to keep clear
        // of the corners. It is measured twice because the outline must differ from both the
        // window outside and the fill inside.
        const QRect topEdge(30, 6, 160, 1);
        EXPECT_GE(strongestContrast(image, topEdge, theme.window), 3.0);
        EXPECT_GE(strongestContrast(image, topEdge, theme.surface), 3.0);
    }
}

}  // namespace

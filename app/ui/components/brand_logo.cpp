/*
 * Draws the application icon and sets the product's name beside it. BrandLogo joins an
 * ApplicationIcon and a BrandWordmark in a row, and the wordmark stacks two AppText lines. The
 * subtitle's colour is fixed, while the name's colour is chosen in applyColours(), at construction
 * and again on a palette change.
 */
#include "ui/components/brand_logo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"

namespace {

// Leaves the colour unset on purpose of its caller: applyColours() fills it in.
TextStyle nameStyle() {
    TextStyle style;
    style.fontSize = 20;
    style.weight = QFont::Medium;
    style.letterSpacing = -0.35;
    style.lineHeight = 0.95;
    // The brand's own colours, as the logo shows them everywhere.
    style.readableOnTheme = false;
    return style;
}

TextStyle subtitleStyle() {
    TextStyle style;
    style.fontSize = 9;
    style.weight = QFont::Medium;
    style.letterSpacing = 3.8;
    style.colour = QColor(0x16, 0xB9, 0xF4);
    style.readableOnTheme = false;
    return style;
}

}  // namespace

ApplicationIcon::ApplicationIcon(int size, QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(QStringLiteral(":/brand/app-icon.svg"), this)) {
    setFixedSize(size, size);
}

void ApplicationIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The vector image is rendered to the widget's rectangle on each paint, so no scaled bitmap
    // has to be kept.
    renderer_->render(&painter, QRectF(rect()));
}

BrandWordmark::BrandWordmark(std::optional<bool> dark, QWidget* parent) : QWidget(parent), dark_(dark) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    name_ = new AppText(QStringLiteral("Kalvor"), nameStyle(), this);
    name_->setSoftWrap(false);
    auto* subtitle = new AppText(QStringLiteral("RAVIROV"), subtitleStyle(), this);
    subtitle->setSoftWrap(false);
    column->addWidget(name_);
    column->addWidget(subtitle);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Needs name_ to exist, so it runs after the texts are built.
    applyColours();
}

void BrandWordmark::changeEvent(QEvent* event) {
    // A theme switch arrives as a new palette, which may turn the name from dark to light.
    if (event->type() == QEvent::PaletteChange) applyColours();
    QWidget::changeEvent(event);
}

void BrandWordmark::applyColours() {
    // A flag given at construction wins over the theme, so such a wordmark keeps its colour
    // through theme switches.
    const bool dark = dark_.value_or(AppTheme::of(this).isDark);
    TextStyle style = nameStyle();
    style.colour = dark ? QColor(0xF5, 0xF8, 0xFC) : QColor(0x12, 0x20, 0x33);
    name_->setTextStyle(style);
}

BrandLogo::BrandLogo(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ApplicationIcon(kIconSize, this));
    row->addWidget(new BrandWordmark(std::nullopt, this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

/*
 * Builds a coloured label from an optional icon and a text, and paints the tinted ground behind
 * them. The pill's colour feeds three places: the ground reads it when painting, the text carries
 * it in its style, and the icon is given a readable variant worked out from the palette. A colour
 * change therefore updates each of them, and a palette change recolours the icon again.
 */
#include "ui/components/status_pill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icon_view.h"

namespace {

constexpr int kPillIconSize = 12;
constexpr int kPillIconGap = 4;
constexpr int kCornerRadius = 6;

}  // namespace

StatusPill::StatusPill(const QString& text, const QColor& colour, const QString& icon, bool translate,
                       QWidget* parent)
    : QWidget(parent), colour_(colour) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(kPillIconGap);
    if (!icon.isEmpty()) {
        icon_ = new MaterialIconView(icon, kPillIconSize, this);
        layout->addWidget(icon_);
        colourIcon();
    }
    TextStyle style;
    style.fontSize = 10;
    style.weight = QFont::DemiBold;
    style.colour = colour_;
    // The text finds its readable variant itself from the style; the icon needs colourIcon for
    // that.
    style.readableOnTheme = true;
    text_ = new AppText(text, style, this);
    text_->setTranslate(translate);
    text_->setSingleLine();
    layout->addWidget(text_);
    // Maximum makes the size hint the widest the pill gets, while a tight layout may still narrow
    // it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString StatusPill::displayedText() const { return text_->displayedText(); }

void StatusPill::setText(const QString& text, const QColor& colour) {
    setColour(colour);
    setText(text);
}

void StatusPill::setCapitals(bool capitals) {
    // Starts from the style in use, so that the size, weight and colour survive the change.
    TextStyle style = text_->textStyle();
    style.capitals = capitals;
    text_->setTextStyle(style);
}

void StatusPill::setText(const QString& text) { text_->setText(text); }

void StatusPill::setColour(const QColor& colour) {
    // An unchanged colour costs no restyling or repaint, which matters when a list refreshes many
    // rows.
    if (colour_ == colour) return;
    colour_ = colour;
    TextStyle style = text_->textStyle();
    style.colour = colour_;
    text_->setTextStyle(style);
    colourIcon();
    update();
}

void StatusPill::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) colourIcon();
}

// The readable variant depends on the theme, so it is computed from the current palette on each
// call and colour_ keeps the colour as given. A pill made without an icon name has no icon to
// colour.
void StatusPill::colourIcon() {
    if (icon_ != nullptr) icon_->setColour(AppTheme::inPalette(palette()).readable(colour_));
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colour_, 0.12));
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

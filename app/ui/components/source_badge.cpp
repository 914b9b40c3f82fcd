/*
 * Shows a data source as a tinted pill with a dot and a text. The source string is mapped to a
 * colour and to a wording by two static functions, both at construction and on a later change. The
 * colour is kept because painting needs it for the ground and the dot, while the text child gets
 * its own copy within its style.
 */
#include "ui/components/source_badge.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"

namespace {

constexpr int kDotSize = 6;
constexpr int kDotGap = 6;
constexpr int kHorizontalPadding = 10;
constexpr int kVerticalPadding = 5;

TextStyle textStyle(const QColor& colour) {
    TextStyle style;
    style.fontSize = 9;
    style.weight = QFont::DemiBold;
    style.letterSpacing = 0.35;
    style.capitals = true;
    style.colour = colour;
    return style;
}

}  // namespace

SourceBadge::SourceBadge(const QString& source, bool preview, QWidget* parent)
    : QWidget(parent), colour_(colourFor(source)) {
    text_ = new AppText(textFor(source, preview), textStyle(colour_), this);
    text_->setSingleLine();
    auto* layout = new QHBoxLayout(this);
    // The left margin reserves room for the dot, which is painted and not part of the layout: 10 +
    // 6 + 6 = 22 pixels before the text.
    layout->setContentsMargins(kHorizontalPadding + kDotSize + kDotGap, kVerticalPadding, kHorizontalPadding,
                               kVerticalPadding);
    layout->addWidget(text_);
    // Always whole: a badge says where the figures come from.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SourceBadge::setSource(const QString& source, bool preview) {
    colour_ = colourFor(source);
    // The style holds the colour by value, so a new source needs a new style as well as a new
    // text.
    text_->setTextStyle(textStyle(colour_));
    text_->setText(textFor(source, preview));
    update();
}

// A source that matches none of the names falls through to green, just as textFor falls back to
// the system data wording.
QColor SourceBadge::colourFor(const QString& source) {
    if (source == u"unavailable") return QColor(0xFF, 0x53, 0x53);
    if (source == u"pending") return QColor(0x2F, 0x9C, 0xFF);
    if (source == u"fixture") return QColor(0xFF, 0xB2, 0x3D);
    return QColor(0x22, 0xC7, 0x79);
}

QString SourceBadge::textFor(const QString& source, bool preview) {
    QString text;
    if (source == u"unavailable") {
        text = QStringLiteral("ДАННЫЕ НЕДОСТУПНЫ");
    } else if (source == u"pending") {
        text = QStringLiteral("ГОТОВО К СКАНИРОВАНИЮ");
    } else if (source == u"fixture") {
        text = QStringLiteral("ТЕСТОВЫЕ ДАННЫЕ");
    } else {
        text = QStringLiteral("СИСТЕМНЫЕ ДАННЫЕ");
    }
    // With no data to show yet, or none to be had, the preview suffix is left out even when
    // PREVIEW is set.
    const bool previewApplies = source != u"unavailable" && source != u"pending";
    if (preview && previewApplies) text += QStringLiteral(" · ПРЕДПРОСМОТР");
    return text;
}

QString SourceBadge::displayedText() const { return text_->displayedText(); }

void SourceBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colour_, 0.10));
    // Capped at half the height, so a low badge gets fully round ends: 24 pixels high gives radius
    // 12.
    const qreal radius = qMin<qreal>(20, height() / 2.0);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setBrush(colour_);
    painter.drawEllipse(QRectF(kHorizontalPadding, (height() - kDotSize) / 2.0, kDotSize, kDotSize));
}

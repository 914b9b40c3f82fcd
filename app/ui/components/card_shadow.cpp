/*
 * Draws a blurred shadow as a sibling widget stacked beneath a card. An event filter on the card
 * keeps the shadow's parent, place, order and visibility in step through followCard(). The shadow
 * image is built once in ninePatch() by blurring a small rounded square, and paintEvent()
 * stretches it to the widget's size. A new colour discards that image, so it is rebuilt at the
 * next paint.
 */
#include "ui/components/card_shadow.h"

#include <qdrawutil.h>

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace {

// A blur radius as design tools give it, turned into a Gaussian's deviation.
qreal sigmaForBlurRadius(qreal blurRadius) { return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0; }

// One box-blur pass along rows (step 1) or columns (step = width) of a mask.
void boxBlur(std::vector<float>& mask, int width, int height, int radius, bool alongRows) {
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const int step = alongRows ? 1 : width;
    const float scale = 1.0F / static_cast<float>(2 * radius + 1);
    std::vector<float> line(static_cast<size_t>(length));
    for (int index = 0; index < lines; ++index) {
        float* base = mask.data() + (alongRows ? index * width : index);
        // The line is copied first because results overwrite the mask while later sums still need
        // the old values.
        for (int position = 0; position < length; ++position) line[position] = base[position * step];
        float sum = 0;
        const auto at = [&line, length](int position) {
            // Beyond the edges the mask counts as empty, so the blur fades out there.
            return position < 0 || position >= length ? 0.0F : line[static_cast<size_t>(position)];
        };
        for (int position = -radius; position <= radius; ++position) sum += at(position);
        for (int position = 0; position < length; ++position) {
            base[position * step] = sum * scale;
            // Sliding the window adds the value that enters and drops the one that leaves, so the
            // cost per pixel does not grow with the radius.
            sum += at(position + radius + 1) - at(position - radius);
        }
    }
}

// Three box blurs approximate a Gaussian of the given deviation.
void gaussianBlur(std::vector<float>& mask, int width, int height, qreal sigma) {
    // Three boxes of width 2r + 1 have a joint variance of ((2r + 1)² - 1) / 4; setting that to
    // sigma² and solving for r gives this formula. A blur radius of 24 gives a sigma of about
    // 14.36 and a box radius of 14.
    const int radius = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(mask, width, height, radius, true);
        boxBlur(mask, width, height, radius, false);
    }
}

}  // namespace

CardShadow::CardShadow(QWidget* card, qreal cornerRadius, int offsetY, qreal blurRadius)
    : QWidget(card->parentWidget()),
      card_(card),
      cornerRadius_(cornerRadius),
      offsetY_(offsetY),
      sigma_(sigmaForBlurRadius(blurRadius)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Stays hidden until followCard() finds a card to stand under and a visible colour.
    hide();
    card->installEventFilter(this);
}

void CardShadow::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    ninePatch_ = QPixmap();
    // The new colour may be fully transparent or no longer so, which decides whether the shadow is
    // shown at all.
    followCard();
    update();
}

// Room for the blur on each side: a sigma of 14.36 gives 44, enough for the 42 pixels that three
// passes of radius 14 can reach.
int CardShadow::extent() const { return static_cast<int>(std::ceil(3 * sigma_)); }

bool CardShadow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_) {
        switch (event->type()) {
            case QEvent::ParentChange:
                // stackUnder() works among siblings, so the shadow has to move to the card's new
                // parent before it follows the card.
                setParent(card_->parentWidget());
                followCard();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ZOrderChange:
                followCard();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Stands under the card, around the card's place moved down, while the card is
// shown and the colour can be seen.
void CardShadow::followCard() {
    // isHidden() rather than !isVisible(): a card whose window is not yet open is not hidden, so
    // its shadow is ready when the window appears.
    const bool wanted = card_ != nullptr && parentWidget() != nullptr &&
                        card_->parentWidget() == parentWidget() && !card_->isHidden() && colour_.alpha() > 0;
    if (!wanted) {
        hide();
        return;
    }
    const int spread = extent();
    // With an offset of 8 and a spread of 44, a 300 by 200 card at (100, 100) gets a 388 by 288
    // shadow at (56, 64).
    setGeometry(card_->geometry().translated(0, offsetY_).adjusted(-spread, -spread, spread, spread));
    stackUnder(card_);
    show();
}

const QPixmap& CardShadow::ninePatch() {
    if (!ninePatch_.isNull()) return ninePatch_;
    // A shape large enough that the blur of one side never reaches the other.
    const int spread = extent();
    const int corner = static_cast<int>(std::ceil(cornerRadius_)) + spread;
    // The extra pixel is the middle that gets stretched. A corner radius of 16 and a spread of 44
    // give a corner of 60, a shape of 121 and an image side of 209.
    const int shapeSide = 2 * corner + 1;
    const int side = shapeSide + 2 * spread;

    QImage shape(side, side, QImage::Format_Alpha8);
    shape.fill(0);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(spread, spread, shapeSide, shapeSide), cornerRadius_, cornerRadius_);
    }
    std::vector<float> mask(static_cast<size_t>(side * side));
    for (int y = 0; y < side; ++y) {
        const uchar* row = shape.constScanLine(y);
        for (int x = 0; x < side; ++x) mask[static_cast<size_t>(y * side + x)] = row[x] / 255.0F;
    }
    gaussianBlur(mask, side, side, sigma_);

    QImage shadow(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const float alpha =
                mask[static_cast<size_t>(y * side + x)] * static_cast<float>(colour_.alphaF());
            // The image format stores premultiplied colours, so each pixel is converted after its
            // alpha is known.
            row[x] = qPremultiply(qRgba(colour_.red(), colour_.green(), colour_.blue(),
                                        static_cast<int>(std::lround(alpha * 255))));
        }
    }
    ninePatch_ = QPixmap::fromImage(shadow);
    return ninePatch_;
}

void CardShadow::paintEvent(QPaintEvent*) {
    const QPixmap& patch = ninePatch();
    // The side is odd, so this leaves one middle pixel between equal margins: 104 on each side of
    // 209.
    const int margin = (patch.width() - 1) / 2;
    // A card smaller than the blurred corners gets scaled-down corners rather than overlapping ones.
    const int horizontal = qMin(margin, width() / 2);
    const int vertical = qMin(margin, height() / 2);
    QPainter painter(this);
    // Corners keep their size while the edges and the middle stretch, so one patch serves cards of
    // different sizes and resizing needs no new blur.
    qDrawBorderPixmap(&painter, rect(), QMargins(horizontal, vertical, horizontal, vertical), patch,
                      patch.rect(), QMargins(margin, margin, margin, margin));
}

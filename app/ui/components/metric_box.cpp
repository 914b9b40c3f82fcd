/*
 * Builds a tile from a painted icon circle and a column of single-line texts, in one of two sets
 * of sizes. The constructor lays everything out once; later calls change the texts in place
 * through the kept label pointers. The tile paints its own tinted background and border, and the
 * child widgets draw over them. Letting the value wrap is a separate step after construction,
 * since it changes both the label and the column.
 */
#include "ui/components/metric_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"

namespace {

struct MetricSizes {
    int circle;
    int icon;
    int gapAfterCircle;
    qreal labelFont;
    qreal valueFont;
    qreal captionFont;
    int gapBelowLabel;
    int gapBelowValue;
    int padding;
};

// The values follow the order of the fields in MetricSizes, so a field added or moved there has to
// be matched in both rows.
constexpr MetricSizes kNormal{38, 20, 10, 10, 18, 9, 3, 2, 14};
constexpr MetricSizes kCompact{30, 17, 8, 9, 16, 8, 2, 1, 10};
constexpr int kCornerRadius = 9;

// The icon inside a circle tinted with the accent.
class MetricIcon : public QWidget {
  public:
    MetricIcon(const QString& icon, const QColor& accent, const MetricSizes& sizes, QWidget* parent)
        : QWidget(parent), icon_(icon), accent_(accent), iconSize_(sizes.icon) {
        setFixedSize(sizes.circle, sizes.circle);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent_, 0.12));
        painter.drawEllipse(QRectF(rect()));
        // Centres the icon's square in the circle: 20 within 38 leaves 9 on each side. The
        // division by 2.0 keeps the half pixel of an odd difference, as with 17 in 30, which gives
        // 6.5.
        const QRectF iconRect((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0, iconSize_,
                              iconSize_);
        MaterialIcons::paint(painter, iconRect, icon_, accent_);
    }

  private:
    QString icon_;
    QColor accent_;
    int iconSize_;
};

AppText* singleLineText(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(text, style, parent);
    // Label, value and caption all start on one line; setValueWraps later frees the value alone.
    label->setSingleLine();
    return label;
}

}  // namespace

MetricBox::MetricBox(const QString& icon, const QColor& accent, const QString& label, const QString& value,
                     const QString& caption, bool compact, QWidget* parent)
    : QWidget(parent), accent_(accent) {
    const MetricSizes& sizes = compact ? kCompact : kNormal;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sizes.padding, sizes.padding, sizes.padding, sizes.padding);
    row->setSpacing(sizes.gapAfterCircle);
    row->addWidget(new MetricIcon(icon, accent, sizes, this), 0, Qt::AlignVCenter);

    column_ = new QVBoxLayout();
    column_->setSpacing(0);
    column_->addWidget(singleLineText(label, muted(sizes.labelFont), this));
    column_->addSpacing(sizes.gapBelowLabel);
    value_ = singleLineText(value, semibold(sizes.valueFont), this);
    column_->addWidget(value_);
    // Without a caption neither its label nor the gap above it is created, and caption_ stays null
    // for the life of the tile.
    if (!caption.isEmpty()) {
        column_->addSpacing(sizes.gapBelowValue);
        caption_ = singleLineText(caption, muted(sizes.captionFont), this);
        caption_->setObjectName(QStringLiteral("metricCaption"));
        column_->addWidget(caption_);
    }
    row->addLayout(column_, 1);
}

MetricBox::MetricBox(const QString& icon, const QColor& accent, const QString& label,
                     const ComposedText& value, const QString& caption, bool compact, QWidget* parent)
    : MetricBox(icon, accent, label, QString(), caption, compact, parent) {
    setValue(value);
}

void MetricBox::setValue(const QString& value) { value_->setText(value); }

void MetricBox::setValue(const ComposedText& value) { value_->setText(value); }

void MetricBox::setCaption(const ComposedText& caption) {
    // A tile built without a caption ignores the call; none is created later.
    if (caption_ != nullptr) caption_->setText(caption);
}

void MetricBox::setValueWraps() {
    value_->setSoftWrap(true);
    value_->setMaxLines(0);
    value_->setOverflow(AppText::Overflow::Clip);
    value_->setKeepsWordsWhole(true);
    // Beside a taller tile the texts stay together, centred.
    column_->insertStretch(0, 1);
    column_->addStretch(1);
}

void MetricBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(AppTheme::of(this).divider, 0.65), 1));
    painter.setBrush(withOpacity(accent_, 0.055));
    // The half-pixel inset puts the centre of the 1 pixel border on pixel centres. Drawn on the
    // bare rectangle, half of the line would fall outside the widget and be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

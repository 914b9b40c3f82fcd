/*
 * Shows a system scan as stage rows and result cards; the widgets hold no scan logic and change
 * when their show methods are called. A stage row builds its three end marks up front, and
 * showProgress then picks one, so it has to run before the row can stand for a state. A result
 * card starts with empty texts and is filled by showResult. The grid ties height to width: a
 * resize or a new ratio leads to fitHeight, which sizes the cards and the grid together.
 */
#include "ui/pages/health/system_scan_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/z_card.h"

namespace {

class ScanIconCircle : public QWidget {
  public:
    ScanIconCircle(const QString& icon, const QColor& accent, QWidget* parent)
        : QWidget(parent), icon_(icon), accent_(accent) {
        setFixedSize(43, 43);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent_, 0.14));
        painter.drawEllipse(QRectF(rect()));
        // An inset of 11 on each side leaves the icon 43 - 22 = 21 pixels square, centred in the
        // circle.
        MaterialIcons::paint(painter, QRectF(rect()).adjusted(11, 11, -11, -11), icon_, accent_);
    }

  private:
    QString icon_;
    QColor accent_;
};

}  // namespace

ScanStage::ScanStage(const QString& icon, const QString& label, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scanStage"));
    auto* row = rowLayout(this, 10, {0, 2, 0, 2});
    auto* iconView = new MaterialIconView(icon, 18, this);
    iconView->setOpacity(0.7);
    row->addWidget(iconView);
    auto* text = new AppText(label, TextStyle{.fontSize = 12}, this);
    text->setSingleLine();
    row->addWidget(text, 1);
    spinner_ = new BusySpinner(16, this);
    row->addWidget(spinner_);
    doneMark_ = new MaterialIconView(QStringLiteral("check_circle"), 18, this);
    doneMark_->setColour(accent::green);
    row->addWidget(doneMark_);
    openMark_ = new MaterialIconView(QStringLiteral("radio_button_unchecked"), 18, this);
    openMark_->setOpacity(0.35);
    row->addWidget(openMark_);
}

void ScanStage::showProgress(bool done, bool active) {
    // As dynamic properties, the two flags can be read from outside, while the marks are private.
    setProperty("done", done);
    setProperty("active", active);
    // The three conditions exclude each other, so one mark shows. ACTIVE wins over DONE: a stage
    // passed as both shows the spinner.
    spinner_->setVisible(active);
    doneMark_->setVisible(!active && done);
    openMark_->setVisible(!active && !done);
}

ScanResultCard::ScanResultCard(const QString& title, const QString& icon, const QColor& accent,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("scanResultCard"));
    auto* content = new QWidget();
    auto* row = rowLayout(content, 14);
    row->addWidget(new ScanIconCircle(icon, accent, content), 0, Qt::AlignVCenter);
    auto* texts = columnLayout(nullptr, 3);
    // Equal stretches above and below keep the three texts centred when the grid makes the card
    // taller.
    texts->addStretch(1);
    auto* titleText = new AppText(title, muted(10), content);
    titleText->setSingleLine();
    texts->addWidget(titleText);
    value_ = new AppText(QString(), semibold(17), content);
    value_->setSingleLine();
    value_->setObjectName(QStringLiteral("resultValue"));
    texts->addWidget(value_);
    caption_ = new ComposedTextLabel(muted(9), content);
    caption_->setSingleLine();
    caption_->setObjectName(QStringLiteral("resultCaption"));
    texts->addWidget(caption_);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* card = new ZCard(content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void ScanResultCard::showResult(const ComposedText& value, const ComposedText& caption) {
    value_->setText(value);
    caption_->setComposed(caption);
}

ScanResultGrid::ScanResultGrid(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kSpacing);
}

void ScanResultGrid::addCard(QWidget* card) {
    // Equal stretch gives the cards equal widths, which fitHeight counts on. The card's height is
    // set at the next resize or ratio change, not here.
    layout_->addWidget(card, 1);
    cards_.append(card);
}

// RATIO is width over height and becomes a divisor in fitHeight, so it must be above zero.
void ScanResultGrid::setRatio(qreal ratio) {
    if (qFuzzyCompare(ratio, ratio_)) return;
    ratio_ = ratio;
    fitHeight();
}

void ScanResultGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();
}

// Assumes three cards with two gaps. At width 700 and ratio 2.1: (700 - 28) / 3 = 224, and 224 /
// 2.1 rounds to 107. The height depends on the width alone, so the resize caused by setFixedHeight
// computes the same value and the loop through resizeEvent ends.
void ScanResultGrid::fitHeight() {
    const int cardWidth = (width() - 2 * kSpacing) / 3;
    const int height = qRound(cardWidth / ratio_);
    for (QWidget* card : cards_) card->setFixedHeight(height);
    setFixedHeight(height);
}

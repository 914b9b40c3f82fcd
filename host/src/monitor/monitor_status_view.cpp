/*
 * A card with a title line and a detail line on a rounded green background. It opens with
 * placeholder texts, which stay until the first update() replaces both lines. The colours are set
 * once and do not depend on health: only the sign and the wording of the title tell the two states
 * apart.
 */
#include "monitor/monitor_status_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "monitor/monitor_card_painting.h"
#include "monitor/monitor_text_label.h"

namespace {

const QColor kGreen(48, 209, 88);
constexpr double kDetailOpacity = 0.68;
constexpr double kCornerRadius = 12.0;

}  // namespace

MonitorStatusView::MonitorStatusView(QWidget* parent)
    : QWidget(parent),
      normalTitle(QStringLiteral("СИСТЕМА В НОРМЕ")),                                        // no-translation
      attentionTitle(QStringLiteral("ТРЕБУЕТСЯ ВНИМАНИЕ")),                                  // no-translation
      titleLabel_(monitor::label(QStringLiteral("КОНТРОЛЬ СИСТЕМЫ"), 11, QFont::DemiBold)),  // no-translation
      detailLabel_(monitor::label(QStringLiteral("Получаем системные данные…"), 10,
                                  QFont::Normal)) {  // no-translation
    monitor::setTextColour(titleLabel_, kGreen);
    QColor detail = Qt::white;
    detail.setAlphaF(kDetailOpacity);
    monitor::setTextColour(detailLabel_, detail);
    // Ignored keeps the text's own width out of the layout, so a long line cannot force the card
    // wider.
    titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    detailLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 14, 8);
    column->setSpacing(4);
    // This stretch and the one at the end share the spare height, which centres the two lines
    // vertically.
    column->addStretch();
    column->addWidget(titleLabel_);
    column->addWidget(detailLabel_);
    column->addStretch();
}

void MonitorStatusView::update(bool healthy, const QString& text) {
    // The title is read at each call, so a changed wording appears only with the next update.
    titleLabel_->setText(healthy ? QStringLiteral("✓  ") + normalTitle
                                 : QStringLiteral("!  ") + attentionTitle);
    detailLabel_->setText(text);
}

void MonitorStatusView::paintEvent(QPaintEvent*) {
    QColor fill = kGreen;
    fill.setAlphaF(0.12);
    QColor border = kGreen;
    border.setAlphaF(0.35);
    monitor::paintCard(*this, fill, border, kCornerRadius);
}

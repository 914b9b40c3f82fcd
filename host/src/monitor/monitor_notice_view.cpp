/*
 * Lays out the suggestion card, with the title and button on one line and a dimmer text below,
 * over a translucent blue background. A press runs whatever onAction holds at that moment, so the
 * owner may set or replace it after construction.
 */
#include "monitor/monitor_notice_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "closure_button.h"
#include "monitor/monitor_card_painting.h"
#include "monitor/monitor_text_label.h"

namespace {

const QColor kBlue(10, 132, 255);
constexpr double kDetailOpacity = 0.68;
constexpr double kCornerRadius = 12.0;
constexpr int kDetailLines = 2;
constexpr int kTitleLines = 2;

}  // namespace

MonitorNoticeView::MonitorNoticeView(QWidget* parent)
    : QWidget(parent),
      titleLabel_(monitor::label(QString(), 13, QFont::DemiBold)),
      detailLabel_(monitor::label(QString(), 10, QFont::Normal)),
      button_(new ClosureButton(QStringLiteral("Открыть"))) {  // no-translation
    QColor detail = Qt::white;
    detail.setAlphaF(kDetailOpacity);
    monitor::setTextColour(detailLabel_, detail);
    detailLabel_->setWordWrap(true);
    // Room for two lines at the label's own font: a line spacing of 14 pixels gives 28. Longer
    // text is cut, so it cannot push the card higher.
    detailLabel_->setMaximumHeight(detailLabel_->fontMetrics().lineSpacing() * kDetailLines);
    titleLabel_->setWordWrap(true);
    titleLabel_->setMaximumHeight(titleLabel_->fontMetrics().lineSpacing() * kTitleLines);
    // An ignored width hint lets long texts wrap inside the card without widening it.
    titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    detailLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    button_->onPress = [this] {
        if (onAction) onAction();
    };

    // The button shares the title's line and the text has the whole width
    // below, so a long button title never covers the title.
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(titleLabel_, 1);
    head->addWidget(button_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 12, 8);
    column->setSpacing(3);
    // With the stretch at the end, this centres the content vertically.
    column->addStretch();
    column->addLayout(head);
    column->addWidget(detailLabel_);
    column->addStretch();
}

void MonitorNoticeView::paintEvent(QPaintEvent*) {
    QColor fill = kBlue;
    fill.setAlphaF(0.18);
    QColor border = kBlue;
    border.setAlphaF(0.45);
    monitor::paintCard(*this, fill, border, kCornerRadius);
}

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
constexpr int kTextMinimumWidth = 220;
constexpr int kDetailLines = 2;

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
    detailLabel_->setMaximumHeight(detailLabel_->fontMetrics().lineSpacing() * kDetailLines);
    titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    detailLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    button_->onPress = [this] {
        if (onAction) onAction();
    };

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    text->addStretch();
    text->addWidget(titleLabel_);
    text->addWidget(detailLabel_);
    text->addStretch();

    auto* textHolder = new QWidget;
    textHolder->setMinimumWidth(kTextMinimumWidth);
    textHolder->setLayout(text);
    text->setContentsMargins(0, 0, 0, 0);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(textHolder, 1);
    row->addWidget(button_, 0, Qt::AlignVCenter);
}

void MonitorNoticeView::paintEvent(QPaintEvent*) {
    QColor fill = kBlue;
    fill.setAlphaF(0.18);
    QColor border = kBlue;
    border.setAlphaF(0.45);
    monitor::paintCard(*this, fill, border, kCornerRadius);
}

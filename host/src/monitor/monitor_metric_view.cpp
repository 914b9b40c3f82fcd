#include "monitor/monitor_metric_view.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtMath>

#include "closure_button.h"
#include "monitor/monitor_card_painting.h"
#include "monitor/monitor_progress_view.h"
#include "monitor/monitor_text_label.h"

namespace {

constexpr double kCornerRadius = 12.0;
constexpr double kNoteOpacity = 0.58;
constexpr int kNoteLines = 2;
// Room around an inline action's title.
constexpr int kActionPadding = 8;

// A one-line label that is cut at the card's edge instead of widening the card.
QLabel* oneLineLabel(int size, QFont::Weight weight) {
    QLabel* label = monitor::label(QStringLiteral("—"), size, weight);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

MonitorMetricView::MonitorMetricView(const QColor& accent, QWidget* parent)
    : QWidget(parent),
      accent_(accent),
      titleLabel_(oneLineLabel(10, QFont::DemiBold)),
      valueLabel_(oneLineLabel(15, QFont::Medium)),
      noteLabel_(monitor::label(QStringLiteral("—"), 9, QFont::Normal)),
      progress_(new MonitorProgressView(accent)),
      actionButton_(new ClosureButton(QString())) {
    monitor::setTextColour(titleLabel_, accent_);
    QColor note = Qt::white;
    note.setAlphaF(kNoteOpacity);
    monitor::setTextColour(noteLabel_, note);
    noteLabel_->setWordWrap(true);
    // The label lays out each line at its height rounded up.
    noteLabel_->setMaximumHeight(qCeil(QFontMetricsF(noteLabel_->font()).height()) * kNoteLines);
    // The note yields room first when the card is narrow.
    noteLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    noteLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    actionButton_->setFlat(true);
    monitor::styleButton(actionButton_, 10, QFont::DemiBold, accent_);
    actionButton_->hide();

    auto* noteRow = new QHBoxLayout;
    noteRow->setSpacing(6);
    noteRow->addWidget(noteLabel_, 1);
    noteRow->addWidget(actionButton_, 0, Qt::AlignRight | Qt::AlignVCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(5);
    column->addWidget(titleLabel_);
    column->addWidget(valueLabel_);
    column->addWidget(progress_);
    column->addLayout(noteRow, 1);
}

void MonitorMetricView::setAction(const QString& title, bool enabled, std::function<void()> action) {
    actionButton_->setText(title);
    // An inline action is as wide as its title: the style's least width of a
    // push button would take the room the note needs for its figure and unit.
    actionButton_->setFixedWidth(actionButton_->fontMetrics().horizontalAdvance(title) + kActionPadding);
    actionButton_->setVisible(!title.isEmpty());
    actionButton_->setEnabled(enabled);
    actionButton_->onPress = std::move(action);
}

void MonitorMetricView::paintEvent(QPaintEvent*) {
    monitor::paintCard(*this, QColor(255, 255, 255, 12), QColor(255, 255, 255, 26), kCornerRadius);
}

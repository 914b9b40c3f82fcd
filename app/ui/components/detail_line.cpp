/*
 * Lays a label and a value side by side, both as single-line texts, and passes later value changes
 * on to the value's text widget. The bottom margin belongs to the line itself, so stacked lines
 * are spaced without help from their parent.
 */
#include "ui/components/detail_line.h"

#include <QHBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/text_style.h"

namespace {

constexpr qreal kDetailFontSize = 10;
constexpr int kDetailBottomSpacing = 8;

}  // namespace

DetailLine::DetailLine(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, kDetailBottomSpacing);
    row->setSpacing(0);
    auto* labelText = new AppText(label, muted(kDetailFontSize), this);
    labelText->setSingleLine();
    // The same fixed width in each line makes the values of stacked lines start at one column.
    labelText->setFixedWidth(kLabelWidth);
    row->addWidget(labelText);
    TextStyle valueStyle;
    valueStyle.fontSize = kDetailFontSize;
    valueStyle.weight = QFont::DemiBold;
    value_ = new AppText(value, valueStyle, this);
    value_->setSingleLine();
    value_->setObjectName(QStringLiteral("detailValue"));
    row->addWidget(value_, 1);
}

void DetailLine::setValue(const QString& value, bool translate) {
    // The flag is set anew at each call, so a value shown untranslated does not affect the next
    // one.
    value_->setTranslate(translate);
    value_->setText(value);
}

QString DetailLine::value() const { return value_->text(); }

QString DetailLine::displayedValue() const { return value_->displayedText(); }

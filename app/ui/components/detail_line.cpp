#include "ui/components/detail_line.h"

#include <QHBoxLayout>

#include "ui/components/app_text.h"

DetailLine::DetailLine(const QString& label, const QString& value, bool translateValue, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(12);
    auto* name = new AppText(label, muted(12), this);
    name->setSingleLine();
    row->addWidget(name);
    TextStyle valueStyle;
    valueStyle.fontSize = 12;
    valueStyle.weight = QFont::DemiBold;
    value_ = new AppText(value, valueStyle, this);
    value_->setTranslate(translateValue);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value_, 1);
}

QString DetailLine::displayedValue() const { return value_->displayedText(); }

#include "ui/components/empty_state.h"

#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/material_icon_view.h"

namespace {

constexpr int kIconSize = 44;

}  // namespace

EmptyState::EmptyState(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : EmptyState(icon, ComposedText(title), subtitle, parent) {}

EmptyState::EmptyState(const QString& icon, const ComposedText& title, const QString& subtitle,
                       QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    auto* iconView = new MaterialIconView(icon, kIconSize, this);
    iconView->setColour(QColor(0x56, 0x73, 0x8F));
    column->addWidget(iconView, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    TextStyle titleStyle;
    titleStyle.weight = QFont::DemiBold;
    auto* titleText = new AppText(title, titleStyle, this);
    titleText->setAlignment(Qt::AlignCenter);
    column->addWidget(titleText);
    if (!subtitle.isEmpty()) {
        column->addSpacing(4);
        auto* subtitleText = new AppText(subtitle, muted(11), this);
        subtitleText->setAlignment(Qt::AlignCenter);
        column->addWidget(subtitleText);
    }
    column->addStretch(1);
}

/*
 * Centres an icon, a title and an optional subtitle in a column between two equal stretches. The
 * constructors that take plain strings wrap them as composed texts and delegate to the last one.
 * That constructor and setContent both go through showSubtitle, which hides the subtitle together
 * with its gap.
 */
#include "ui/components/empty_state.h"

#include <QSpacerItem>
#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/material_icon_view.h"

namespace {

constexpr int kIconSize = 44;
constexpr int kSubtitleGap = 4;

}  // namespace

EmptyState::EmptyState(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : EmptyState(icon, ComposedText(title), subtitle, parent) {}

EmptyState::EmptyState(const QString& icon, const ComposedText& title, const QString& subtitle,
                       QWidget* parent)
    : EmptyState(icon, title, ComposedText(subtitle), parent) {}

EmptyState::EmptyState(const QString& icon, const ComposedText& title, const ComposedText& subtitle,
                       QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    icon_ = new MaterialIconView(icon, kIconSize, this);
    icon_->setColour(QColor(0x56, 0x73, 0x8F));
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    TextStyle titleStyle;
    titleStyle.weight = QFont::DemiBold;
    title_ = new AppText(title, titleStyle, this);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    // The layout owns the spacer once it is added; the pointer is kept so that showSubtitle can
    // resize it.
    subtitleGap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(subtitleGap_);
    subtitle_ = new AppText(QString(), muted(11), this);
    subtitle_->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle_);
    column->addStretch(1);
    // This comes last because it needs both the subtitle label and the spacer to exist.
    showSubtitle(subtitle);
}

void EmptyState::setContent(const QString& icon, const ComposedText& title, const QString& subtitle) {
    icon_->setName(icon);
    title_->setText(title);
    showSubtitle(ComposedText(subtitle));
}

void EmptyState::showSubtitle(const ComposedText& subtitle) {
    // The source text decides, so visibility does not depend on the language. An empty string
    // becomes a composed text without parts, whose source is empty too.
    const bool shown = !subtitle.source().isEmpty();
    subtitle_->setText(subtitle);
    subtitle_->setVisible(shown);
    // The gap is a layout item of its own and would stay when the label is hidden, pushing the
    // icon and title off centre by half of its 4 pixels.
    subtitleGap_->changeSize(0, shown ? kSubtitleGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer does not tell its layout about a new size, so the cached geometry has to be dropped
    // here.
    if (layout() != nullptr) layout()->invalidate();
}

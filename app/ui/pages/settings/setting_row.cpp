/*
 * Lays out one line of a settings card: the icon at the left, title and subtitle in the middle,
 * and any control widget at the right. The lock mark is created with the row but hidden, so
 * locking later only switches its visibility and needs no rebuilding.
 */
#include "ui/pages/settings/setting_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/toggle_switch.h"

namespace {

constexpr int kIconSize = 20;

}  // namespace

SettingRow::SettingRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* control,
                       QWidget* parent)
    : QWidget(parent), control_(control) {
    auto* row = rowLayout(this, 12, {0, 6, 0, 6});
    icon_ = new MaterialIconView(icon, kIconSize, this);
    icon_->setOpacity(0.75);
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    auto* texts = columnLayout(nullptr, 2);
    auto* titleLine = rowLayout(nullptr, 5);
    title_ = new AppText(title, semibold(13), this);
    title_->setSingleLine();
    titleLine->addWidget(title_);
    lock_ = new MaterialIconView(QStringLiteral("lock"), 14, this);
    lock_->setOpacity(0.6);
    lock_->hide();
    titleLine->addWidget(lock_);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    // With no subtitle no element is made at all, so the title sits alone and is centred against
    // the icon and control.
    if (!subtitle.isEmpty()) {
        auto* subtitleText = new AppText(subtitle, muted(11), this);
        subtitleText->setMaxLines(2);
        subtitleText->setOverflow(AppText::Overflow::Ellipsis);
        texts->addWidget(subtitleText);
    }
    row->addLayout(texts, 1);
    // The row takes ownership of the control, which must not be null and is deleted with the row.
    control_->setParent(this);
    row->addWidget(control_, 0, Qt::AlignVCenter);
}

SettingRow* SettingRow::withSwitch(const QString& icon, const QString& title, const QString& subtitle,
                                   QWidget* parent) {
    return new SettingRow(icon, title, subtitle, new ToggleSwitch(), parent);
}

// Changes the mark only; the control still reacts to input unless the caller disables it.
void SettingRow::setLocked(bool locked) { lock_->setVisible(locked); }

void SettingRow::setIcon(const QString& icon) { icon_->setName(icon); }

QString SettingRow::title() const { return title_->text(); }

// The cast checks the control's real type, so a row built with another widget gives null.
ToggleSwitch* SettingRow::toggle() const { return qobject_cast<ToggleSwitch*>(control_); }

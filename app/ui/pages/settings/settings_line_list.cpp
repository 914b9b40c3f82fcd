/*
 * Shows a list of removable text lines, or a note when there are none. Line widgets are created on
 * demand and then kept: setItems refills them in order and hides the surplus. Keys are held apart
 * from the widgets, in the order of the lines, and a click on a line's remove button reports the
 * key at that position. The list does not drop the line itself; the owner reacts to the signal and
 * calls setItems again.
 */
#include "ui/pages/settings/settings_line_list.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

SettingsLineList::SettingsLineList(SettingsLineLook look, const QString& emptyNote, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(look_.spacing);
    emptyNote_ = new AppText(emptyNote, muted(12), this);
    column_->addWidget(emptyNote_);
}

// Builds a line without adding it to lines_; the caller must append it at once, since the index
// taken below is the current size of that list.
SettingsLineList::Line SettingsLineList::addLine() {
    auto* widget = new QWidget(this);
    auto* row = rowLayout(widget, 10, {0, 2, 0, 2});
    auto* icon = new MaterialIconView(look_.icon, 18, widget);
    if (look_.iconColour) {
        icon->setColour(*look_.iconColour);
    } else {
        icon->setOpacity(0.7);
    }
    auto* text = new AppText(QString(), TextStyle{.fontSize = look_.fontSize}, widget);
    text->setTranslate(look_.translate);
    if (look_.maxLines == 1) {
        text->setSingleLine();
    } else {
        text->setMaxLines(look_.maxLines);
        text->setOverflow(AppText::Overflow::Ellipsis);
    }
    auto* remove = new QToolButton(widget);
    remove->setAutoRaise(true);
    remove->setIconSize(QSize(16, 16));
    bindTranslation(remove, [remove, tooltip = look_.removeTooltip] {
        remove->setToolTip(AppLocaleScope::translate(remove, tooltip));
        remove->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppTheme::of(remove).text, 16));
    });
    const int index = static_cast<int>(lines_.size());
    // The position is fixed for the widget's lifetime, but the key is looked up at the click, so a
    // reused line reports its present item. A position beyond the keys would yield an empty
    // string.
    connect(remove, &QToolButton::clicked, this, [this, index] { emit removeRequested(keys_.value(index)); });
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    row->addWidget(remove, 0, Qt::AlignVCenter);
    column_->addWidget(widget);
    return {widget, text};
}

void SettingsLineList::setItems(const QList<std::pair<QString, QString>>& items) {
    while (lines_.size() < items.size()) lines_.append(addLine());
    keys_.clear();
    for (qsizetype index = 0; index < lines_.size(); ++index) {
        const bool shown = index < items.size();
        if (shown) {
            keys_.append(items.at(index).first);
            lines_.at(index).text->setText(items.at(index).second);
        }
        lines_.at(index).widget->setVisible(shown);
    }
    emptyNote_->setVisible(items.isEmpty());
}

QList<QWidget*> SettingsLineList::lines() const {
    QList<QWidget*> shown;
    // There is one key per visible line, so the number of keys marks where the hidden spare lines
    // begin.
    for (qsizetype index = 0; index < keys_.size(); ++index) shown.append(lines_.at(index).widget);
    return shown;
}

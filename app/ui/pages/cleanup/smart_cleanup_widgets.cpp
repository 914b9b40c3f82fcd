/*
 * Builds small widgets for the smart cleanup views: a text style, a push button and an icon
 * button. The buttons get their texts through a translation binding.
 */
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

#include <QPushButton>
#include <QToolButton>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace smart_cleanup_widgets {

// Fields not named here keep the defaults of TextStyle.
TextStyle coloured(const QColor& colour, qreal fontSize) {
    return TextStyle{.fontSize = fontSize, .colour = colour};
}

QPushButton* translatedButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(parent);
    // The lambda keeps the untranslated text, so each run translates from the source and not from
    // an earlier translation.
    bindTranslation(button, [button, text] { button->setText(AppLocaleScope::translate(button, text)); });
    return button;
}

QToolButton* iconButton(const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    bindTranslation(button, [button, icon, tooltip] {
        button->setToolTip(AppLocaleScope::translate(button, tooltip));
        button->setIcon(MaterialIcons::icon(icon, AppTheme::of(button).text, 20));
    });
    return button;
}

}  // namespace smart_cleanup_widgets

#include "ui/pages/storage/storage_dialog_parts.h"

#include <QDialog>
#include <QPushButton>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/translation_binding.h"

namespace storage_dialog_parts {

QPushButton* button(const QString& text, bool primary, QWidget* parent) {
    auto* shown = new QPushButton(parent);
    shown->setMinimumHeight(34);
    shown->setDefault(primary);
    bindTranslation(shown, [shown, text] { shown->setText(AppLocaleScope::translate(shown, text)); });
    return shown;
}

AppText* composedText(const ComposedText& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(QString(), style, parent);
    label->setTranslate(false);
    bindTranslation(label, [label, text] { label->setText(text.shownIn(label)); });
    return label;
}

AppText* headline(const ComposedText& text, QWidget* parent) {
    TextStyle style;
    style.fontSize = 18;
    style.weight = QFont::DemiBold;
    return composedText(text, style, parent);
}

void setTitle(QDialog* dialog, const QString& title) {
    bindTranslation(dialog,
                    [dialog, title] { dialog->setWindowTitle(AppLocaleScope::translate(dialog, title)); });
}

}  // namespace storage_dialog_parts

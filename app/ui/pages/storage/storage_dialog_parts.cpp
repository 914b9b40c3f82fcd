/*
 * Supplies shared building pieces for dialogs: labels, buttons and titles that follow the
 * translation, a column layout and a row of answers. Callers start with a column on the dialog and
 * add the other pieces to it; nothing is kept here between calls.
 */
#include "ui/pages/storage/storage_dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/translation_binding.h"

namespace storage_dialog_parts {

QPushButton* button(const QString& text, bool primary, QWidget* parent) {
    auto* shown = new QPushButton(parent);
    shown->setMinimumHeight(34);
    shown->setDefault(primary);
    // The lambda holds its own copy of the text, since the caller's string may be gone when the
    // binding runs it later.
    bindTranslation(shown, [shown, text] { shown->setText(AppLocaleScope::translate(shown, text)); });
    return shown;
}

AppText* composedText(const ComposedText& text, const TextStyle& style, QWidget* parent) {
    return composedLabel(text, style, parent);
}

AppText* headline(const ComposedText& text, QWidget* parent) { return composedLabel(text, semibold(18), parent); }

QVBoxLayout* column(QDialog* dialog) { return columnLayout(dialog, 12, {22, 20, 22, 18}); }

QVBoxLayout* headedColumn(QDialog* dialog, const ComposedText& text) {
    QVBoxLayout* shown = column(dialog);
    shown->addWidget(headline(text, dialog));
    return shown;
}

AppText* summary(const SentenceTemplate& count, qint64 bytes, QWidget* parent) {
    ComposedText text(count);
    text.addValue(QStringLiteral(" · ")).addSize(bytes);
    return composedLabel(text, semibold(14), parent);
}

// The row is returned without a parent, so the caller must add it to the dialog's layout. The
// clicks end the dialog as rejected or accepted, whatever the buttons say.
QHBoxLayout* answerRow(QDialog* dialog, QPushButton* cancel, QPushButton* confirm) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    return row;
}

void setTitle(QDialog* dialog, const QString& title) {
    bindTranslation(dialog,
                    [dialog, title] { dialog->setWindowTitle(AppLocaleScope::translate(dialog, title)); });
}

}  // namespace storage_dialog_parts

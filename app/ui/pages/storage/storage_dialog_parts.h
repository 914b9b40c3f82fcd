#pragma once

#include <QString>

#include "l10n/sentence_template.h"
#include "ui/components/composed_text.h"
#include "ui/components/text_style.h"

class AppText;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The pieces the dialogs of the storage pages are made of.
namespace storage_dialog_parts {

// A button named by a Russian source text, shown translated.
QPushButton* button(const QString& text, bool primary, QWidget* parent);
// A text joined from pieces, shown in the dialog's language.
AppText* composedText(const ComposedText& text, const TextStyle& style, QWidget* parent);
AppText* headline(const ComposedText& text, QWidget* parent);
// The dialog's column inside its margins, without a headline.
QVBoxLayout* column(QDialog* dialog);
// The dialog's column, opened by TEXT as its headline.
QVBoxLayout* headedColumn(QDialog* dialog, const ComposedText& text);
// The summary over a dialog's list: COUNT of what it lists and the BYTES they take.
AppText* summary(const SentenceTemplate& count, qint64 bytes, QWidget* parent);
// CANCEL and CONFIRM at the row's end: the one rejects DIALOG, the other accepts it.
QHBoxLayout* answerRow(QDialog* dialog, QPushButton* cancel, QPushButton* confirm);
// The window title, translated.
void setTitle(QDialog* dialog, const QString& title);

}  // namespace storage_dialog_parts

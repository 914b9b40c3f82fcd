#pragma once

#include <QString>

#include "ui/components/composed_text.h"
#include "ui/components/text_style.h"

class AppText;
class QDialog;
class QPushButton;
class QWidget;

// The pieces the dialogs of the storage pages are made of.
namespace storage_dialog_parts {

// A button named by a Russian source text, shown translated.
QPushButton* button(const QString& text, bool primary, QWidget* parent);
// A text joined from pieces, shown in the dialog's language.
AppText* composedText(const ComposedText& text, const TextStyle& style, QWidget* parent);
AppText* headline(const ComposedText& text, QWidget* parent);
// The window title, translated.
void setTitle(QDialog* dialog, const QString& title);

}  // namespace storage_dialog_parts

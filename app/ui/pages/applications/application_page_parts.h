#pragma once

#include <QPointer>
#include <QString>

class ComposedText;
class QDialog;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Pieces the application pages (uninstaller, updater) share.

// The text of a failure on a red-tinted band.
QWidget* applicationErrorBanner(const QString& message, QWidget* parent = nullptr);

// How far AREA is scrolled; 0 when it is gone.
int scrollValue(const QPointer<QScrollArea>& area);
// Scrolls AREA (null: nothing) to VALUE once its new content is laid out.
void restoreScroll(QScrollArea* area, int value);

// The search field of an application list, "Поиск приложений…" until the user types.
QLineEdit* applicationSearchField(QWidget* parent = nullptr);

// Gives DIALOG its width, TITLE as window title and headline, and the column
// its content goes into.
QVBoxLayout* applicationDialogColumn(QDialog* dialog, int width, const ComposedText& title);

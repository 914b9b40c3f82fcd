#pragma once

#include <QModelIndex>
#include <QString>

class QHelpEvent;
class QListView;
class QMouseEvent;

// What the hand-painted lists share in answering the pointer over their rows.

// The row a left button was released on in an enabled LIST; invalid for any
// other button, a disabled list or a release below the rows.
QModelIndex leftReleasedRow(const QListView& list, const QMouseEvent& event);

// Answers a tooltip request over LIST's rows: TEXT at HELP's point, or no
// tooltip when TEXT is empty. Always handled.
bool answerRowTooltip(QListView& list, const QHelpEvent& help, const QString& text);

// The tooltip of a row's button that adds its file to the exclusions, in LIST's language.
QString excludeTooltip(const QListView& list);

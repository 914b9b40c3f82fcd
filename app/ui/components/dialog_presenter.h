#pragma once

#include <QCoro/QCoroTask>
#include <functional>

class QDialog;

// Shows a dialog and completes with its result (QDialog::Accepted or
// Rejected) once it is closed; the presenter owns the dialog from then on and
// deletes it. Pages take one so that tests can answer their dialogs.
using DialogPresenter = std::function<QCoro::Task<int>(QDialog*)>;

// Opens DIALOG window-modal over its parent window, in its theme (a click
// outside never closes it), and completes with its result when it closes;
// deletes it afterwards.
QCoro::Task<int> runWindowModal(QDialog* dialog);

// Makes DIALOG's cancel button (the one labelled "Отмена" in the dialog's
// language) its focused default button, so that Enter closes a confirmation
// without doing what it asks. A dialog without one is left as it is.
void makeCancelTheDefault(QDialog* dialog);

// The presenter that runs every dialog with runWindowModal.
DialogPresenter windowModalDialogPresenter();

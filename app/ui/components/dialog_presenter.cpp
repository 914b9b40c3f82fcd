#include "ui/components/dialog_presenter.h"

#include <QCoro/QCoroSignal>
#include <QDialog>

#include "ui/components/screen_fit.h"

QCoro::Task<int> runWindowModal(QDialog* dialog) {
    dialog->setAttribute(Qt::WA_WindowPropagation);
    dialog->setWindowModality(Qt::WindowModal);
    keepInsideScreen(dialog);
    dialog->open();
    // Not deleted on close: the wait resumes through a queued call to the
    // dialog, which a deletion would cancel.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    co_return result;
}

DialogPresenter windowModalDialogPresenter() { return runWindowModal; }

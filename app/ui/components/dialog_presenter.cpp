/*
 * Turns showing a dialog into a step a coroutine can await: it prepares the dialog, opens it
 * without blocking, and resumes with the result.
 */
#include "ui/components/dialog_presenter.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QPushButton>

#include "l10n/app_locale_scope.h"
#include "ui/components/screen_fit.h"

void makeCancelTheDefault(QDialog* dialog) {
    const QString cancelText = AppLocaleScope::translate(dialog, QStringLiteral("Отмена"));
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // The match is exact, so a label with a mnemonic "&" or extra words is passed over.
        if (button->text() != cancelText) continue;
        button->setDefault(true);
        button->setFocus(Qt::OtherFocusReason);
        return;
    }
}

QCoro::Task<int> runWindowModal(QDialog* dialog) {
    dialog->setAttribute(Qt::WA_WindowPropagation);
    dialog->setWindowModality(Qt::WindowModal);
    keepInsideScreen(dialog);
    makeCancelTheDefault(dialog);
    dialog->open();
    // Not deleted on close: the wait resumes through a queued call to the
    // dialog, which a deletion would cancel.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // The deletion waits for the event loop, which lets a directly resumed caller such as
    // askChoice still read the dialog.
    dialog->deleteLater();
    co_return result;
}

DialogPresenter windowModalDialogPresenter() { return runWindowModal; }

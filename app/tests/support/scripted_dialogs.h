#pragma once

#include <QDialog>
#include <QPushButton>
#include <QStringList>

#include "ui/components/app_text.h"
#include "ui/components/dialog_presenter.h"

// A presenter that answers each dialog by pressing the button whose object
// name is the first of ANSWERS (rejected when none is left or no button has
// that name) and records the dialog's texts as shown, joined by " | ", in
// SHOWN. Both lists must outlive the presenter.
inline DialogPresenter scriptedDialogPresenter(QStringList& answers, QStringList& shown) {
    return [&answers, &shown](QDialog* dialog) -> QCoro::Task<int> {
        QStringList texts;
        for (const AppText* text : dialog->findChildren<AppText*>()) texts.append(text->displayedText());
        shown.append(texts.join(" | "));
        int result = QDialog::Rejected;
        const QString button = answers.isEmpty() ? QString() : answers.takeFirst();
        if (auto* pressed = dialog->findChild<QPushButton*>(button)) {
            pressed->click();
            result = dialog->result();
        }
        delete dialog;
        co_return result;
    };
}

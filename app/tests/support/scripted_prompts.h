#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ui/components/prompt_presenter.h"

// Answers dialogs from a list, oldest first (false once it runs out), and
// records every dialog as its title and Russian text.
class ScriptedPrompts : public PromptPresenter {
  public:
    struct Shown {
        QString title;
        QString text;
    };

    mutable QList<bool> answers;
    mutable QList<Shown> dialogs;

    QCoro::Task<bool> ask(QWidget*, PromptRequest request) const override {
        dialogs.append({request.title, request.text.source()});
        co_return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList titles() const {
        QStringList shown;
        for (const Shown& dialog : dialogs) shown.append(dialog.title);
        return shown;
    }
};

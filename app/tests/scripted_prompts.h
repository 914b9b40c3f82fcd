#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>

#include "ui/prompt_presenter.h"

// Answers dialogs from a list, oldest first (false once it runs out), and
// records every dialog and notice as its title and Russian text.
class ScriptedPrompts : public PromptPresenter {
  public:
    struct Shown {
        QString title;
        QString text;
    };

    mutable QList<bool> answers;
    mutable QList<Shown> dialogs;
    mutable QStringList notices;
    mutable QList<std::chrono::milliseconds> noticeDurations;

    QCoro::Task<bool> ask(QWidget*, PromptRequest request) const override {
        dialogs.append({request.title, request.text.source()});
        co_return answers.isEmpty() ? false : answers.takeFirst();
    }

    void notify(QWidget*, ComposedText text, std::chrono::milliseconds duration) const override {
        notices.append(text.source());
        noticeDurations.append(duration);
    }

    QStringList titles() const {
        QStringList shown;
        for (const Shown& dialog : dialogs) shown.append(dialog.title);
        return shown;
    }
};

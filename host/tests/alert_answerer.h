#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/dialog_presenter.h"

// What an alert said when it was answered, and in which theme.
struct AnsweredAlert {
    QString title;
    QString text;
    // In the order shown: the cancel button (when there is one), then the main action.
    QStringList buttons;
    bool dark = false;
};

// The application's dialogs (promptDialog); an alert of any other look is none.
inline bool isApplicationAlert(const QWidget* window) {
    return qobject_cast<const QDialog*>(window) != nullptr &&
           window->objectName() == QLatin1String("promptDialog");
}

// Answers ALERT as a person would: clicks the button with the first title of
// CLICKS, which it uses up. An alert without such a button, or one that comes
// when no title is left, is dismissed, so a test that goes wrong fails instead
// of waiting for ever.
inline AnsweredAlert answerAlert(QDialog& alert, QStringList& clicks) {
    const auto* text = alert.findChild<AppText*>(QStringLiteral("promptText"));
    AnsweredAlert seen{alert.windowTitle(),
                       text != nullptr ? text->displayedText() : QString(),
                       {},
                       AppTheme::of(&alert).isDark};
    QAbstractButton* chosen = nullptr;
    for (const char* name : {"promptCancel", "promptAccept"}) {
        auto* button = alert.findChild<QAbstractButton*>(QLatin1String(name));
        if (button == nullptr) continue;
        seen.buttons.append(button->text());
        if (!clicks.isEmpty() && button->text() == clicks.first()) chosen = button;
    }
    if (!clicks.isEmpty()) clicks.removeFirst();
    if (chosen != nullptr) {
        chosen->click();
    } else {
        alert.reject();
    }
    return seen;
}

// A dialog presenter that answers each alert at once with the next title of
// CLICKS, without showing it.
class ScriptedAlerts {
  public:
    explicit ScriptedAlerts(QStringList clicks) : clicks_(std::move(clicks)) {}

    DialogPresenter presenter() {
        return [this](QDialog* dialog) { return answer(dialog); };
    }
    const std::vector<AnsweredAlert>& alerts() const { return alerts_; }

  private:
    QCoro::Task<int> answer(QDialog* dialog) {
        const std::unique_ptr<QDialog> owned(dialog);
        if (!isApplicationAlert(dialog)) co_return QDialog::Rejected;
        alerts_.push_back(answerAlert(*dialog, clicks_));
        co_return dialog->result();
    }

    QStringList clicks_;
    std::vector<AnsweredAlert> alerts_;
};

// Answers the modal alerts that open on screen in the same way, looking for
// one every 5 ms.
class AlertAnswerer {
  public:
    explicit AlertAnswerer(QStringList clicks) : clicks_(std::move(clicks)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerOpenAlert(); });
        timer_.start(5);
    }

    const std::vector<AnsweredAlert>& alerts() const { return alerts_; }

  private:
    // Any open alert, not only the topmost modal window: the application may
    // have opened a dialog of its own meanwhile.
    static QDialog* openAlert() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (isApplicationAlert(window) && window->isVisible()) return static_cast<QDialog*>(window);
        }
        return nullptr;
    }

    void answerOpenAlert() {
        QDialog* alert = openAlert();
        if (alert != nullptr) alerts_.push_back(answerAlert(*alert, clicks_));
    }

    QStringList clicks_;
    std::vector<AnsweredAlert> alerts_;
    QTimer timer_;
};

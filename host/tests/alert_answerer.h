#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <vector>

// Answers the modal alerts that open, as a person would: records what each
// says and clicks the button with the next title of CLICKS. An alert without
// such a button, or one that opens when no title is left, is dismissed, so a
// test that goes wrong fails instead of waiting for ever.
class AlertAnswerer {
  public:
    struct Alert {
        QMessageBox::Icon icon;
        QString text;
        QString informativeText;
        QStringList buttons;
    };

    explicit AlertAnswerer(QStringList clicks) : clicks_(std::move(clicks)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerOpenAlert(); });
        timer_.start(5);
    }

    const std::vector<Alert>& alerts() const { return alerts_; }

  private:
    // Any open alert, not only the topmost modal window: the application may
    // have opened a dialog of its own meanwhile.
    static QMessageBox* openAlert() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* alert = qobject_cast<QMessageBox*>(window);
            if (alert != nullptr && alert->isVisible()) return alert;
        }
        return nullptr;
    }

    void answerOpenAlert() {
        QMessageBox* alert = openAlert();
        if (alert == nullptr) return;
        Alert seen{alert->icon(), alert->text(), alert->informativeText(), {}};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : alert->buttons()) {
            seen.buttons.append(button->text());
            if (!clicks_.isEmpty() && button->text() == clicks_.first()) chosen = button;
        }
        alerts_.push_back(seen);
        if (!clicks_.isEmpty()) clicks_.removeFirst();
        if (chosen != nullptr) {
            chosen->click();
        } else {
            alert->reject();
        }
    }

    QStringList clicks_;
    std::vector<Alert> alerts_;
    QTimer timer_;
};

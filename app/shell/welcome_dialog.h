#pragma once

#include <QDialog>

#include "ui/components/toggle_switch.h"

class QAbstractButton;

// The answers of the welcome dialog.
struct WelcomePreferences {
    bool autoCheck = true;
    bool notifications = true;

    bool operator==(const WelcomePreferences&) const = default;
};

// The first-run dialog: the brand on the left, two questions on the right. It
// closes only when its owner closes it after acting on an answer, so a failed
// action leaves it open; Escape does not close it.
class WelcomeDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr QSize kSize{900, 600};

    explicit WelcomeDialog(QWidget* parent = nullptr);

    QAbstractButton* autoCheckSwitch() const { return autoCheck_; }
    QAbstractButton* notificationsSwitch() const { return notifications_; }
    QAbstractButton* startButton() const { return start_; }
    QAbstractButton* skipButton() const { return skip_; }

    void reject() override {}

  signals:
    // "Начать проверку" with the two switches.
    void startRequested(const WelcomePreferences& preferences);
    // "Пропустить настройку".
    void skipRequested();

  private:
    QWidget* brandPanel();
    QWidget* questionPanel();

    ToggleSwitch* autoCheck_ = nullptr;
    ToggleSwitch* notifications_ = nullptr;
    QAbstractButton* start_ = nullptr;
    QAbstractButton* skip_ = nullptr;
};

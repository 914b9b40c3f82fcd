#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "ui/components/dialog_presenter.h"

class QLineEdit;

// Asks for the path of a program or file to start at log-in. "Выбрать файл"
// fills the field from the system's file chooser, or, where the system has
// none to offer, from the application's own file dialog; Enter or "Добавить"
// accept with the field's text.
class StartupAddDialog : public QDialog {
    Q_OBJECT

  public:
    // The chosen path, none when cancelled; throws CodedError on failure.
    using Picker = std::function<QCoro::Task<std::optional<QString>>()>;

    // PRESENTER shows the application's file dialog when the system's chooser is unavailable.
    explicit StartupAddDialog(Picker picker, DialogPresenter presenter = windowModalDialogPresenter(),
                              QWidget* parent = nullptr);

    QString path() const;
    QLineEdit* pathField() const { return field_; }
    QCoro::Task<> pickFile();

  private:
    // The path chosen in the application's own file dialog; none when cancelled.
    QCoro::Task<std::optional<QString>> pickWithFileDialog();

    Picker picker_;
    DialogPresenter presenter_;
    QLineEdit* field_;
};

#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

// Asks for the path of a program or file to start at log-in. "Выбрать файл"
// fills the field from the system's file chooser; Enter or "Добавить" accept
// with the field's text.
class StartupAddDialog : public QDialog {
    Q_OBJECT

  public:
    // The chosen path, none when cancelled; throws CodedError on failure.
    using Picker = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit StartupAddDialog(Picker picker, QWidget* parent = nullptr);

    QString path() const;
    QLineEdit* pathField() const { return field_; }
    QCoro::Task<> pickFile();

  private:
    Picker picker_;
    QLineEdit* field_;
};

#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class QPushButton;

// A question with a title, a text and a row of buttons, each named by its
// Russian source text; the last one is the main action.
class ChoiceDialog : public QDialog {
    Q_OBJECT

  public:
    ChoiceDialog(const QString& title, const QString& text, const QStringList& buttons,
                 QWidget* parent = nullptr);

    // The button with this source text; null when there is none.
    QPushButton* button(const QString& sourceText) const;
    // The source text of the button that closed the dialog; none when it was
    // closed otherwise.
    std::optional<QString> choice() const { return choice_; }

  private:
    QList<std::pair<QString, QPushButton*>> buttons_;
    std::optional<QString> choice_;
};

// Asks with a ChoiceDialog over PARENT and gives the chosen button's source text.
QCoro::Task<std::optional<QString>> askChoice(QWidget* parent, const QString& title, const QString& text,
                                              const QStringList& buttons);

#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;

// Offers a newer version found by the start-up check: "Обновить" accepts,
// "Позже" and Escape reject.
class UpdateAvailableDialog : public QDialog {
    Q_OBJECT

  public:
    UpdateAvailableDialog(const QString& version, QWidget* parent = nullptr);

    QAbstractButton* laterButton() const { return later_; }
    QAbstractButton* updateButton() const { return update_; }

  private:
    QAbstractButton* later_;
    QAbstractButton* update_;
};

#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

#include "domain/cleanup/maintenance_profile.h"
#include "platform/wall_clock.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The editor of a new custom profile: a title and the categories it cleans.
// Saving does nothing until the trimmed title is not empty and a category is
// checked; then the dialog closes with the profile.
class NewProfileDialog : public QDialog {
    Q_OBJECT

  public:
    explicit NewProfileDialog(WallClock clock, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    QCheckBox* categoryBox(const QString& category) const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Set once saved.
    const std::optional<MaintenanceProfile>& profile() const { return profile_; }

  private:
    void save();

    WallClock clock_;
    QLineEdit* title_;
    QList<std::pair<QString, QCheckBox*>> categories_;
    QPushButton* save_;
    QPushButton* cancel_;
    std::optional<MaintenanceProfile> profile_;
};

// Asks for the path of a profile export file; closes with the trimmed text,
// and only when it is not empty.
class ImportProfilesDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ImportProfilesDialog(QWidget* parent = nullptr);

    QLineEdit* pathField() const { return path_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* cancelButton() const { return cancel_; }
    const std::optional<QString>& path() const { return chosen_; }

  private:
    QLineEdit* path_;
    QPushButton* import_;
    QPushButton* cancel_;
    std::optional<QString> chosen_;
};

#pragma once

#include <QDialog>
#include <QList>

#include "domain/applications/application_updater_state.h"

class ComposedText;

// The dialogs of the application updater; each is shown through the page's presenter.

// Asks before one application is updated: its versions and how the update runs.
class UpdateConfirmationDialog : public QDialog {
    Q_OBJECT

  public:
    // The verified update of an update center item.
    static UpdateConfirmationDialog* forVerifiedUpdate(const UpdateCenterApplication& item,
                                                       QWidget* parent = nullptr);
    // The Homebrew upgrade of a cask.
    static UpdateConfirmationDialog* forCask(const ApplicationUpdate& update, QWidget* parent = nullptr);

  private:
    UpdateConfirmationDialog(const QString& name, const QString& versions, const ComposedText& note,
                             QWidget* parent);
};

// Asks before every update is installed one after another, with what each kind counts.
class UpdateAllDialog : public QDialog {
    Q_OBJECT

  public:
    explicit UpdateAllDialog(const UpdateAllPlan& plan, QWidget* parent = nullptr);
};

// The applications update-all could not update.
class UpdateAllResultDialog : public QDialog {
    Q_OBJECT

  public:
    explicit UpdateAllResultDialog(const QList<ApplicationUpdateFailure>& failures,
                                   QWidget* parent = nullptr);
};

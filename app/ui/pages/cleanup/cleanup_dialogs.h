#pragma once

#include <QDialog>
#include <QString>

#include "domain/cleanup/cleanup_run.h"

class RecordList;

// Asks before a cleanup runs: where the items go, how much, and the exact list
// (the Trash first when it is emptied too). Accepted only by its primary button.
class CleanupConfirmationDialog : public QDialog {
    Q_OBJECT

  public:
    // CAN_CONFIRM enables the primary button (something is ticked).
    CleanupConfirmationDialog(const CleanupConfirmation& confirmation, bool deletePermanently,
                              qint64 trashBytes, bool canConfirm, QWidget* parent = nullptr);

    RecordList* itemList() const { return list_; }

  private:
    RecordList* list_ = nullptr;
};

// What a finished cleanup did.
class CleanupResultDialog : public QDialog {
    Q_OBJECT

  public:
    CleanupResultDialog(const CleanupRunOutcome& outcome, bool deletePermanently, bool systemCleanup,
                        QWidget* parent = nullptr);
};

// Why a cleanup stopped: the failure's message, translated.
class CleanupErrorDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CleanupErrorDialog(const QString& message, QWidget* parent = nullptr);
};

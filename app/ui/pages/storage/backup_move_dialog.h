#pragma once

#include <QDialog>
#include <QList>

#include "domain/storage/backup_records.h"

class QPushButton;

// Asks before the backups go to the Trash: how many, how much, and the first
// names. Accepted only by its "В корзину" button.
class BackupMoveDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kListedNames = 5;

    // CANDIDATES: what would be moved, in plan order.
    explicit BackupMoveDialog(const QList<BackupCandidate>& candidates, QWidget* parent = nullptr);

    QPushButton* moveButton() const { return moveButton_; }
    // The names listed, in order.
    QStringList listedNames() const { return listedNames_; }

  private:
    QPushButton* moveButton_;
    QStringList listedNames_;
};

#pragma once

#include <QDialog>
#include <QList>

#include "domain/cleanup/cleanup_plan_result.h"

// Asks before the checked large files go to the Trash or are removed for good:
// how many, how much, every file, and a warning when one lies in a
// cloud-synchronised storage. Accepted only by its primary button.
class LargeFileRemovalDialog : public QDialog {
    Q_OBJECT

  public:
    LargeFileRemovalDialog(const QList<CleanupPlanItemResult>& items, bool deletePermanently,
                           bool cloudNotice, QWidget* parent = nullptr);

    static QString actionLabel(bool deletePermanently);
};

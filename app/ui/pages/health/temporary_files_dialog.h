#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

#include "domain/cleanup/dry_run_result.h"

class QVBoxLayout;

// The items of one cleanup category, in the preview's order.
struct TemporaryFilesGroup {
    QString category;
    QList<DryRunItem> items;
};

// Groups in the order their categories first occur.
QList<TemporaryFilesGroup> temporaryFilesGroups(const QList<DryRunItem>& items);

// What the temporary-files preview found, grouped by category, before cleaning.
// Reads only; "Открыть очистку" closes it and runs the open-cleanup action.
class TemporaryFilesDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kShownItems = 5;

    TemporaryFilesDialog(const DryRunResult& preview, std::function<void()> openCleanup,
                         QWidget* parent = nullptr);

    const QList<TemporaryFilesGroup>& groups() const { return groups_; }
    bool isExpanded(const QString& category) const { return expanded_.contains(category); }
    void toggle(const QString& category);

  private:
    void renderGroups();

    QList<TemporaryFilesGroup> groups_;
    QSet<QString> expanded_;
    QVBoxLayout* groupList_ = nullptr;
};

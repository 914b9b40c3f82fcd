#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "domain/disks/disk_history_records.h"
#include "ui/components/z_card.h"

class AppText;
class QBoxLayout;
class QComboBox;
class QVBoxLayout;

// The disks of the newest snapshot with their temperature and remaining life,
// and, with more than one, the chooser of the disk charted. Its rows and the
// chooser's entries are made anew only when the disks change.
class DiskHistoryDisksCard : public ZCard {
    Q_OBJECT

  public:
    // SELECT is given the key of the disk chosen.
    explicit DiskHistoryDisksCard(std::function<void(const QString&)> select, QWidget* parent = nullptr);
    void showDisks(const QList<DiskHistoryPhysical>& disks,
                   const std::optional<DiskHistoryPhysical>& charted);
    QComboBox* chooser() const { return chooser_; }

  private:
    void showRows(const QList<DiskHistoryPhysical>& disks);

    QVBoxLayout* rows_;
    AppText* chooserCaption_;
    QComboBox* chooser_;
    QList<DiskHistoryPhysical> shownDisks_;
};

// How the charted disk's temperature and remaining life developed, a tile for
// each series with at least two readings.
class DiskHistoryTrendCard : public ZCard {
    Q_OBJECT

  public:
    explicit DiskHistoryTrendCard(QWidget* parent = nullptr);
    // Hides the card when neither series has two readings.
    void showTrend(const QList<DiskHistorySnapshot>& snapshots,
                   const std::optional<DiskHistoryPhysical>& disk);
    void setSideBySide(bool sideBySide);

  private:
    void retitle();

    QBoxLayout* tiles_;
    std::optional<DiskHistoryPhysical> disk_;
    QList<qint64> temperatures_;
    QList<qint64> life_;
};

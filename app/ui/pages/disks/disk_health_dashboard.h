#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "domain/disks/disk_records.h"
#include "ui/components/z_card.h"

class EmptyState;
class MetricBox;
class PhysicalDiskView;
class QAbstractButton;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class AppText;

// The mounted volumes, one card each with its disk and fill; the chosen one
// highlighted. Its rows are made anew only when the volumes or disks change.
class DiskVolumeListCard : public ZCard {
    Q_OBJECT

  public:
    explicit DiskVolumeListCard(std::function<void(int)> select, QWidget* parent = nullptr);
    void showVolumes(const QList<DiskItemResult>& volumes, const QList<PhysicalDiskItemResult>& disks,
                     int selected);
    QScrollArea* rowScroll() const { return rowScroll_; }

  private:
    std::function<void(int)> select_;
    QStackedWidget* body_;
    QScrollArea* rowScroll_;
    QVBoxLayout* rows_;
    QList<ZCard*> rowCards_;
    std::optional<std::pair<QList<DiskItemResult>, QList<PhysicalDiskItemResult>>> shown_;
};

// The chosen volume's figures and the physical disks with the chosen one in
// detail, in a scroll area of its own.
class DiskDashboard : public QWidget {
    Q_OBJECT

  public:
    explicit DiskDashboard(std::function<void(int)> selectDisk, QWidget* parent = nullptr);
    void showVolume(const std::optional<DiskItemResult>& volume);
    void showDisks(const QList<PhysicalDiskItemResult>& disks, int selected);
    QScrollArea* scroll() const { return scroll_; }

  private:
    QWidget* buildVolumeCard();
    QWidget* buildPhysicalCard();
    void showChips(const QList<PhysicalDiskItemResult>& disks);

    std::function<void(int)> selectDisk_;
    QScrollArea* scroll_;
    ZCard* noData_;
    ZCard* volumeCard_;
    QList<MetricBox*> metrics_;
    ZCard* physicalCard_;
    EmptyState* noDisks_;
    QWidget* chooser_;
    QHBoxLayout* chipRow_;
    QList<QAbstractButton*> chips_;
    AppText* diskVolumes_;
    QVBoxLayout* detail_;
    PhysicalDiskView* diskView_ = nullptr;
    QList<PhysicalDiskItemResult> shownDisks_;
    std::optional<PhysicalDiskItemResult> shownDisk_;
};

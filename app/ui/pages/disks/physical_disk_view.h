#pragma once

#include <QColor>
#include <QWidget>

#include "domain/disks/disk_records.h"
#include "domain/disks/physical_disk_details.h"

// The colour of a tone of the disk details.
QColor toneColour(PhysicalDiskDetails::Tone tone);

// One physical disk in detail: header with its health word, summary tiles, the
// notes about missing values and USB hard disks, the recommendations and the
// controller table. Keeps no state.
class PhysicalDiskView : public QWidget {
    Q_OBJECT

  public:
    // Below this width the summary tiles stand two in a row.
    static constexpr int kTileRowWidth = 620;

    explicit PhysicalDiskView(const PhysicalDiskItemResult& disk, QWidget* parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrangeTiles(bool oneRow);

    QList<QWidget*> tiles_;
    class QGridLayout* tileGrid_;
    std::optional<bool> oneRow_;
};

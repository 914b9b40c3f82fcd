#pragma once

#include <QWidget>
#include <functional>

#include "domain/disks/disk_records.h"

// The largest entries of one folder tree as tiles sized by their share of the
// measured space, with the figures of the scan and a card for the chosen entry.
class StorageMapView : public QWidget {
    Q_OBJECT

  public:
    StorageMapView(const StorageMapResult& map, int selectedNode, std::function<void(int)> select,
                   QWidget* parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrange();

    StorageMapResult map_;
    int selected_;
    std::function<void(int)> select_;
    std::optional<std::pair<bool, bool>> arranged_;
    class QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

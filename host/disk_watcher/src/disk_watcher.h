#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "disk_event_source.h"

// Tells its owner about every disk or partition that appears or disappears
// and every change of the mount table: one notification per report, in the
// order of the reports. Other reports (a medium or partition table changed on
// a disk that stays) give none.
class DiskWatcher : public QObject {
  public:
    DiskWatcher(std::unique_ptr<DiskEventSource> source, std::function<void()> notifyInventoryChanged,
                QObject* parent = nullptr);

  private:
    void receive(const DiskEvent& event);

    std::unique_ptr<DiskEventSource> source_;
    std::function<void()> notifyInventoryChanged_;
};

#pragma once

#include <QSocketNotifier>
#include <memory>

#include "disk_event_source.h"

struct udev;
struct udev_monitor;

// Block-device reports from udev, read on the event loop when the monitor's
// socket has data; no thread of its own.
class UdevDiskEventSource final : public DiskEventSource {
  public:
    // Null when no monitor can be made; the host then runs without disk
    // reports and does not try again.
    static std::unique_ptr<UdevDiskEventSource> open();

    void setReceiver(Receiver receiver) override;

  private:
    struct UdevRelease {
        void operator()(udev* context) const;
    };
    struct MonitorRelease {
        void operator()(udev_monitor* monitor) const;
    };

    UdevDiskEventSource(std::unique_ptr<udev, UdevRelease> context,
                        std::unique_ptr<udev_monitor, MonitorRelease> monitor);
    void readPendingReports();

    std::unique_ptr<udev, UdevRelease> context_;
    std::unique_ptr<udev_monitor, MonitorRelease> monitor_;
    QSocketNotifier notifier_;
    Receiver receiver_;
};

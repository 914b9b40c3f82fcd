#pragma once

#include <QSocketNotifier>
#include <memory>

#include "disk_event_source.h"

// Reports that the mount table changed: a file system was mounted or
// unmounted (a desktop mounts a disk's volumes after udev has reported the
// disk, and a disk already there can be mounted with no device report at
// all). The kernel marks the open table when it changes; no thread of its own.
class MountTableEventSource final : public DiskEventSource {
  public:
    // The action of every report.
    static constexpr const char* kAction = "mount";

    // Null when the mount table cannot be opened.
    static std::unique_ptr<MountTableEventSource> open();
    ~MountTableEventSource() override;

    void setReceiver(Receiver receiver) override;

  private:
    explicit MountTableEventSource(int descriptor);

    int descriptor_;
    QSocketNotifier notifier_;
    Receiver receiver_;
};

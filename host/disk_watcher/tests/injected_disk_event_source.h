#pragma once

#include <string>

#include "disk_event_source.h"

// Hands reports to the receiver at once, as the device manager would from
// the event loop.
class InjectedDiskEventSource final : public DiskEventSource {
  public:
    void setReceiver(Receiver receiver) override { receiver_ = std::move(receiver); }

    void inject(const std::string& action) { receiver_(DiskEvent{action, "sdz"}); }

  private:
    Receiver receiver_;
};

#pragma once

#include <functional>
#include <string>

// One report of the system's device manager about a block device (a disk or
// one of its partitions).
struct DiskEvent {
    // The device manager's word for what happened: "add", "remove", "change", ...
    std::string action;
    // The kernel's name of the device, such as "sda1".
    std::string deviceName;
};

// Where disk reports come from: the system's device manager in the host,
// reports injected by hand in tests.
class DiskEventSource {
  public:
    using Receiver = std::function<void(const DiskEvent&)>;

    virtual ~DiskEventSource() = default;

    // Every report from now on goes to the receiver, on the thread that runs
    // the event loop.
    virtual void setReceiver(Receiver receiver) = 0;
};

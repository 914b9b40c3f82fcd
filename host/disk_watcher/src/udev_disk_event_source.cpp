#include "udev_disk_event_source.h"

#include <libudev.h>
#include <unistd.h>

namespace {

// Reports sent by the udev daemon come after its rules have run, so the device
// nodes and the udev database that disk listings read are up to date. Without
// a running daemon (a container, a minimal system) only the kernel's own
// reports exist.
const char* reportGroup() { return ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel"; }

}  // namespace

void UdevDiskEventSource::UdevRelease::operator()(udev* context) const { udev_unref(context); }

void UdevDiskEventSource::MonitorRelease::operator()(udev_monitor* monitor) const {
    udev_monitor_unref(monitor);
}

std::unique_ptr<UdevDiskEventSource> UdevDiskEventSource::open() {
    std::unique_ptr<udev, UdevRelease> context(udev_new());
    if (!context) {
        return nullptr;
    }
    std::unique_ptr<udev_monitor, MonitorRelease> monitor(
        udev_monitor_new_from_netlink(context.get(), reportGroup()));
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "block", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0) {
        return nullptr;
    }
    return std::unique_ptr<UdevDiskEventSource>(
        new UdevDiskEventSource(std::move(context), std::move(monitor)));
}

UdevDiskEventSource::UdevDiskEventSource(std::unique_ptr<udev, UdevRelease> context,
                                         std::unique_ptr<udev_monitor, MonitorRelease> monitor)
    : context_(std::move(context)),
      monitor_(std::move(monitor)),
      notifier_(udev_monitor_get_fd(monitor_.get()), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { readPendingReports(); });
}

void UdevDiskEventSource::setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

void UdevDiskEventSource::readPendingReports() {
    // The socket does not block: the loop ends when every queued report is read.
    while (udev_device* device = udev_monitor_receive_device(monitor_.get())) {
        const char* action = udev_device_get_action(device);
        const char* name = udev_device_get_sysname(device);
        DiskEvent event{action ? action : "", name ? name : ""};
        udev_device_unref(device);
        if (receiver_) {
            receiver_(event);
        }
    }
}

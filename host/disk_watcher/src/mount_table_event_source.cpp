#include "mount_table_event_source.h"

#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<MountTableEventSource> MountTableEventSource::open() {
    const int descriptor = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    return std::unique_ptr<MountTableEventSource>(new MountTableEventSource(descriptor));
}

// The kernel tells a change as an exceptional condition (POLLPRI) on the open
// table, which the notifier's Exception type watches; the event loop's poll
// takes the change in, so each change is reported once.
MountTableEventSource::MountTableEventSource(int descriptor)
    : descriptor_(descriptor), notifier_(descriptor, QSocketNotifier::Exception) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
        if (receiver_) {
            receiver_(DiskEvent{kAction, ""});
        }
    });
}

MountTableEventSource::~MountTableEventSource() {
    notifier_.setEnabled(false);
    ::close(descriptor_);
}

void MountTableEventSource::setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

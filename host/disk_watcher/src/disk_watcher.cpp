#include "disk_watcher.h"

#include <QMetaObject>

#include "mount_table_event_source.h"

DiskWatcher::DiskWatcher(std::unique_ptr<DiskEventSource> source,
                         std::function<void()> notifyInventoryChanged, QObject* parent)
    : QObject(parent),
      source_(std::move(source)),
      notifyInventoryChanged_(std::move(notifyInventoryChanged)) {
    source_->setReceiver([this](const DiskEvent& event) { receive(event); });
}

void DiskWatcher::receive(const DiskEvent& event) {
    if (event.action != "add" && event.action != "remove" && event.action != MountTableEventSource::kAction) {
        return;
    }
    // The owner hears of the disk only after the report has been handled, from
    // the event loop; a notification still queued when the watcher goes away is
    // dropped with it.
    QMetaObject::invokeMethod(
        this, [this] { notifyInventoryChanged_(); }, Qt::QueuedConnection);
}

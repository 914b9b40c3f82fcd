#include "app_delegate.h"

#include <QPointer>

#include "disk_watcher.h"
#include "host_channel_calls.h"
#include "host_start_switches.h"
#include "main/app_entry.h"
#include "main_host_window.h"
#include "main_window_rules.h"
#include "platform/method_channel.h"
#include "trash_confirmation.h"
#include "tray_channel_handler.h"
#include "udev_disk_event_source.h"

AppDelegate::AppDelegate(const QStringList& arguments, std::unique_ptr<RepeatingTimer> panelTimer)
    : backgroundStart_(::isBackgroundStart(arguments)),
      monitorController_(std::make_unique<MonitorPopoverController>(std::move(panelTimer))),
      mainWindow_(std::make_unique<MainHostWindow>(arguments)) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    // Without the application's channel (its installer) the host runs with its
    // window only, shown whatever the switches say.
    const bool attached = attachTrayChannel();
    if (attached) configureDiskEvents();
    // Still to join here: the menu-bar item and the panel window, in this
    // order, after the channel they send through.
    //
    // The window appears once start-up is done, so a background start never
    // shows it at all.
    if (!attached || !backgroundStart_) mainWindow_->show();
}

bool AppDelegate::attachTrayChannel() {
    MethodChannel* channel = mainWindow_->entry().trayChannel();
    if (channel == nullptr) return false;
    mainWindow_->setCloseHandler([this] { closeMainWindow(); });
    channel->hostEnd().setHandler(trayChannelHandler(*this));
    trayChannel_ = channel;
    monitorController_->onRefresh = channelRequest(QStringLiteral("getMonitorSnapshot"));
    monitorController_->onReleaseMemory = channelRequest(QStringLiteral("releaseMemory"));
    monitorController_->onEmptyTrash = [this] {
        confirmAndEmptyTrash(*monitorController_, trayChannel_->hostEnd());
    };
    return true;
}

void AppDelegate::configureDiskEvents() {
    if (diskWatcher_ != nullptr) return;
    std::unique_ptr<UdevDiskEventSource> source = UdevDiskEventSource::open();
    // Without a monitor the host runs without disk notifications; no retry.
    if (source == nullptr) return;
    QPointer<AppDelegate> self(this);
    diskWatcher_ = std::make_unique<DiskWatcher>(std::move(source), [self] {
        if (self && self->trayChannel_ != nullptr) {
            self->trayChannel_->hostEnd().send(QStringLiteral("diskInventoryChanged"));
        }
    });
}

MonitorRequest AppDelegate::channelRequest(const QString& method) {
    QPointer<AppDelegate> self(this);
    return [self, method](MonitorCompletion completion) {
        if (!self || self->trayChannel_ == nullptr) {
            completion(std::nullopt);
            return;
        }
        QCoro::connect(requestMonitorAnswer(self->trayChannel_->hostEnd(), method), self.data(),
                       std::move(completion));
    };
}

void AppDelegate::closeMainWindow() {
    // The close button hides the window once the menu-bar item can bring it
    // back. Until that item exists nothing could, so the window stays
    // reachable as a minimised one.
    mainWindow_->showMinimized();
}

void AppDelegate::restoreMainWindow(bool notifyApplication) {
    applyShowRule(*mainWindow_);
    if (notifyApplication && trayChannel_ != nullptr)
        trayChannel_->hostEnd().send(QStringLiteral("openMain"));
}

void AppDelegate::showMain() { applyShowRule(*mainWindow_); }

void AppDelegate::hideWindow() { applyHideRule(mainWindow_.get()); }

void AppDelegate::setMonitorStrings(const MonitorStrings& strings) {
    monitorStrings_ = strings;
    monitorController_->setStrings(monitorStrings_);
    // Still to join here: the menu-bar item's tooltip, label tray_tooltip.
}

void AppDelegate::showTrashSuggestion(const TrashSuggestion& suggestion) {
    monitorController_->setTrashSuggestion(suggestion.addedBytes, suggestion.trashBytes);
}

void AppDelegate::showSystemSuggestion(const SystemSuggestion& suggestion) {
    monitorController_->setSystemSuggestion(suggestion.title, suggestion.message, suggestion.action);
}

#include "app_delegate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

#include "disk_watcher.h"
#include "host_channel_calls.h"
#include "host_start_switches.h"
#include "main/app_entry.h"
#include "main_host_window.h"
#include "main_window_rules.h"
#include "monitor_panel.h"
#include "platform/method_channel.h"
#include "trash_confirmation.h"
#include "tray_brand_image.h"
#include "tray_channel_handler.h"
#include "tray_menu.h"
#include "udev_disk_event_source.h"

AppDelegate::AppDelegate(const QStringList& arguments, std::unique_ptr<RepeatingTimer> panelTimer)
    : backgroundStart_(::isBackgroundStart(arguments)),
      monitorController_(std::make_unique<MonitorPopoverController>(std::move(panelTimer))),
      mainWindow_(std::make_unique<MainHostWindow>(arguments)) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    // Without the application's channel (its installer) the host runs with its
    // window only, shown whatever the switches say.
    if (!attachTrayChannel()) {
        mainWindow_->show();
        return;
    }
    configureDiskEvents();
    configureStatusItem();
    configureMonitorPanel();
    // The window appears once start-up is done, so a background start never
    // shows it at all, unless there is no menu-bar item to bring it back.
    if (!backgroundStart_) {
        mainWindow_->show();
    } else if (statusItem_ == nullptr) {
        mainWindow_->showMinimized();
    }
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

void AppDelegate::configureStatusItem() {
    // A desktop without a tray gets no item; the main window stays reachable
    // instead (closeMainWindow) and opens the panel itself.
    if (statusItem_ != nullptr || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    auto item = std::make_unique<QSystemTrayIcon>();
    // Without the image the item is an empty square; clicks still work.
    if (const std::optional<QPixmap> image = trayBrandImage()) item->setIcon(QIcon(*image));
    item->setToolTip(monitorLabel(monitorStrings_, QStringLiteral("tray_tooltip")));
    // The menu is not the item's own: the click decides between menu and panel.
    connect(item.get(), &QSystemTrayIcon::activated, this, &AppDelegate::handleStatusItemClick);
    trayMenu_ = makeTrayMenu(*this);
    statusItem_ = std::move(item);
    statusItem_->show();
}

void AppDelegate::configureMonitorPanel() {
    if (monitorPanel_ != nullptr) return;
    QPointer<AppDelegate> self(this);
    monitorPanel_ = std::make_unique<MonitorPanel>(
        *monitorController_, [self] { return self ? self->statusItemArea() : QRect(); });
    monitorController_->onPreferredHeightChanged = [self](int height) {
        if (self && self->monitorPanel_ != nullptr) self->monitorPanel_->setPreferredHeight(height);
    };
    monitorController_->onOpenMain = [self] {
        if (self) self->openMainFromTray();
    };
    monitorController_->onOpenCleanup = [self] {
        if (self) self->openCleanupFromTray();
    };
    monitorController_->onOpenSettings = [self] {
        if (self) self->openSettingsFromTray();
    };
    if (statusItem_ == nullptr) {
        // With no menu-bar item the main window is where the panel opens from.
        new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), mainWindow_.get(), this,
                      [this] { handleStatusItemClick(QSystemTrayIcon::Trigger); });
    }
}

QRect AppDelegate::statusItemArea() const {
    return statusItem_ != nullptr ? statusItem_->geometry() : QRect();
}

void AppDelegate::handleStatusItemClick(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Context && statusItem_ != nullptr && trayMenu_ != nullptr) {
        const QRect item = statusItemArea();
        trayMenu_->popup(item.isEmpty() ? QCursor::pos() : item.bottomLeft());
        return;
    }
    // A double click reaches here as two clicks do: it opens and closes.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick &&
        reason != QSystemTrayIcon::Context)
        return;
    if (monitorPanel_ == nullptr || !monitorPanel_->isVisible()) {
        showMonitorPopover();
    } else {
        hideMonitorPanel();
    }
}

void AppDelegate::showMonitorPopover() {
    if (monitorPanel_ == nullptr) return;
    const QRect item = statusItemArea();
    monitorPanel_->showUnder(item.isEmpty() ? QRectF(QCursor::pos(), QSizeF(0, 0)) : QRectF(item));
}

void AppDelegate::hideMonitorPanel() {
    if (monitorPanel_ != nullptr) monitorPanel_->dismiss();
}

void AppDelegate::openMainFromTray() {
    hideMonitorPanel();
    restoreMainWindow(true);
}

void AppDelegate::openCleanupFromTray() { openPageFromTray(QStringLiteral("quickClean")); }

void AppDelegate::openSettingsFromTray() { openPageFromTray(QStringLiteral("settings")); }

void AppDelegate::openPageFromTray(const QString& method) {
    hideMonitorPanel();
    applyShowRule(*mainWindow_);
    if (trayChannel_ != nullptr) trayChannel_->hostEnd().send(method);
}

void AppDelegate::quitFromTray() {
    // Not quit(): that asks every window to close first, and the main window
    // only hides, which would cancel the quit.
    QCoreApplication::exit(0);
}

void AppDelegate::closeMainWindow() {
    // With a menu-bar item to bring it back the window only hides. Without
    // one nothing could, so it stays reachable as a minimised window.
    if (statusItem_ != nullptr) {
        applyHideRule(mainWindow_.get());
    } else {
        mainWindow_->showMinimized();
    }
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
    if (statusItem_ != nullptr)
        statusItem_->setToolTip(monitorLabel(monitorStrings_, QStringLiteral("tray_tooltip")));
}

void AppDelegate::showTrashSuggestion(const TrashSuggestion& suggestion) {
    monitorController_->setTrashSuggestion(suggestion.addedBytes, suggestion.trashBytes);
}

void AppDelegate::showSystemSuggestion(const SystemSuggestion& suggestion) {
    monitorController_->setSystemSuggestion(suggestion.title, suggestion.message, suggestion.action);
}

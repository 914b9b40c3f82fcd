#include "host_application.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

#include "disk_event_sources.h"
#include "disk_watcher.h"
#include "host_channel_calls.h"
#include "host_start_switches.h"
#include "main_host_window.h"
#include "main_window_rules.h"
#include "monitor/monitor_panel.h"
#include "mount_table_event_source.h"
#include "platform/method_channel.h"
#include "shell/app_entry.h"
#include "trash_confirmation.h"
#include "tray_brand_image.h"
#include "tray_channel_handler.h"
#include "tray_menu.h"
#include "udev_disk_event_source.h"

HostApplication::HostApplication(const QStringList& arguments, std::unique_ptr<RepeatingTimer> panelTimer)
    : backgroundStart_(::isBackgroundStart(arguments)),
      monitorController_(std::make_unique<MonitorPanelController>(std::move(panelTimer))),
      mainWindow_(std::make_unique<MainHostWindow>(arguments)) {}

HostApplication::~HostApplication() = default;

void HostApplication::start() {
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

bool HostApplication::attachTrayChannel() {
    MethodChannel* channel = mainWindow_->entry().trayChannel();
    if (channel == nullptr) return false;
    mainWindow_->setCloseHandler([this] { closeMainWindow(); });
    channel->hostEnd().setHandler(trayChannelHandler(*this));
    trayChannel_ = channel;
    MethodChannelEnd& application = channel->hostEnd();
    monitorController_->setRequester(
        [&application](QString method) { return requestMonitorAnswer(application, std::move(method)); });
    connect(monitorController_.get(), &MonitorPanelController::emptyTrashRequested, this,
            [this] { confirmAndEmptyTrash(*monitorController_, trayChannel_->hostEnd()); });
    return true;
}

void HostApplication::configureDiskEvents() {
    if (diskWatcher_ != nullptr) return;
    std::vector<std::unique_ptr<DiskEventSource>> opened;
    // A source that cannot be opened is done without; no retry.
    if (auto devices = UdevDiskEventSource::open()) opened.push_back(std::move(devices));
    if (auto mounts = MountTableEventSource::open()) opened.push_back(std::move(mounts));
    auto sources = std::make_unique<DiskEventSources>(std::move(opened));
    if (sources->empty()) return;
    QPointer<HostApplication> self(this);
    diskWatcher_ = std::make_unique<DiskWatcher>(std::move(sources), [self] {
        if (self && self->trayChannel_ != nullptr) {
            self->trayChannel_->hostEnd().send(QStringLiteral("diskInventoryChanged"));
        }
    });
}

void HostApplication::configureStatusItem() {
    // A desktop without a tray gets no item; the main window stays reachable
    // instead (closeMainWindow) and opens the panel itself.
    if (statusItem_ != nullptr || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    auto item = std::make_unique<QSystemTrayIcon>();
    // Without the image the item is an empty square; clicks still work.
    if (const std::optional<QPixmap> image = trayBrandImage()) item->setIcon(QIcon(*image));
    item->setToolTip(monitorLabel(monitorStrings_, QStringLiteral("tray_tooltip")));
    // The menu is not the item's own: the click decides between menu and panel.
    connect(item.get(), &QSystemTrayIcon::activated, this, &HostApplication::handleStatusItemClick);
    trayMenu_ = makeTrayMenu(*this);
    statusItem_ = std::move(item);
    statusItem_->show();
}

void HostApplication::configureMonitorPanel() {
    if (monitorPanel_ != nullptr) return;
    QPointer<HostApplication> self(this);
    monitorPanel_ = std::make_unique<MonitorPanel>(
        *monitorController_, [self] { return self ? self->statusItemArea() : QRect(); });
    MonitorPanelController* controller = monitorController_.get();
    connect(controller, &MonitorPanelController::preferredHeightChanged, this, [this](int height) {
        if (monitorPanel_ != nullptr) monitorPanel_->setPreferredHeight(height);
    });
    connect(controller, &MonitorPanelController::openMainRequested, this, &HostApplication::openMainFromTray);
    connect(controller, &MonitorPanelController::openCleanupRequested, this,
            &HostApplication::openCleanupFromTray);
    connect(controller, &MonitorPanelController::openSettingsRequested, this,
            &HostApplication::openSettingsFromTray);
    if (statusItem_ == nullptr) {
        // With no menu-bar item the main window is where the panel opens from.
        new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), mainWindow_.get(), this,
                      [this] { handleStatusItemClick(QSystemTrayIcon::Trigger); });
    }
}

QRect HostApplication::statusItemArea() const {
    return statusItem_ != nullptr ? statusItem_->geometry() : QRect();
}

void HostApplication::handleStatusItemClick(QSystemTrayIcon::ActivationReason reason) {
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
        showMonitorPanel();
    } else {
        hideMonitorPanel();
    }
}

void HostApplication::showMonitorPanel() {
    if (monitorPanel_ == nullptr) return;
    const QRect item = statusItemArea();
    monitorPanel_->showUnder(item.isEmpty() ? QRectF(QCursor::pos(), QSizeF(0, 0)) : QRectF(item));
}

void HostApplication::hideMonitorPanel() {
    if (monitorPanel_ != nullptr) monitorPanel_->dismiss();
}

void HostApplication::openMainFromTray() {
    hideMonitorPanel();
    restoreMainWindow(true);
}

void HostApplication::openCleanupFromTray() { openPageFromTray(QStringLiteral("quickClean")); }

void HostApplication::openSettingsFromTray() { openPageFromTray(QStringLiteral("settings")); }

void HostApplication::openPageFromTray(const QString& method) {
    hideMonitorPanel();
    applyShowRule(*mainWindow_);
    if (trayChannel_ != nullptr) trayChannel_->hostEnd().send(method);
}

void HostApplication::quitFromTray() {
    // Not quit(): that asks every window to close first, and the main window
    // only hides, which would cancel the quit.
    QCoreApplication::exit(0);
}

void HostApplication::closeMainWindow() {
    // With a menu-bar item to bring it back the window only hides. Without
    // one nothing could, so it stays reachable as a minimised window.
    if (statusItem_ != nullptr) {
        applyHideRule(mainWindow_.get());
    } else {
        mainWindow_->showMinimized();
    }
}

void HostApplication::restoreMainWindow(bool notifyApplication) {
    applyShowRule(*mainWindow_);
    if (notifyApplication && trayChannel_ != nullptr)
        trayChannel_->hostEnd().send(QStringLiteral("openMain"));
}

void HostApplication::showForLaterStart(const QStringList& arguments) {
    if (!::isBackgroundStart(arguments)) restoreMainWindow(false);
}

void HostApplication::showMain() { applyShowRule(*mainWindow_); }

void HostApplication::hideWindow() { applyHideRule(mainWindow_.get()); }

void HostApplication::setMonitorStrings(const MonitorStrings& strings) {
    monitorStrings_ = strings;
    monitorController_->setStrings(monitorStrings_);
    if (statusItem_ != nullptr)
        statusItem_->setToolTip(monitorLabel(monitorStrings_, QStringLiteral("tray_tooltip")));
}

void HostApplication::showTrashSuggestion(const TrashSuggestion& suggestion) {
    monitorController_->setTrashSuggestion(suggestion.addedBytes, suggestion.trashBytes);
}

void HostApplication::showSystemSuggestion(const SystemSuggestion& suggestion) {
    monitorController_->setSystemSuggestion(suggestion.title, suggestion.message, suggestion.action);
}

void HostApplication::updateSystemSuggestion(const SystemSuggestion& suggestion) {
    monitorController_->updateSystemSuggestion(suggestion.title, suggestion.message, suggestion.action);
}

#pragma once

#include <QObject>
#include <QRect>
#include <QStringList>
#include <QSystemTrayIcon>
#include <memory>

#include "channel_argument_cleaning.h"
#include "monitor/monitor_labels.h"
#include "monitor/monitor_panel_controller.h"
#include "repeating_timer.h"

class MainHostWindow;
class DiskWatcher;
class MethodChannel;
class MonitorPanel;
class QMenu;

// The host's state for the life of the process: the main window with the
// application inside it, the tray channel's host end, the menu-bar item with
// its menu, the labels the application pushed, and the monitor panel with its
// controller. Everything runs on the main thread.
class HostApplication : public QObject {
    Q_OBJECT

  public:
    // Starts the application inside the main window (not yet shown). PANELTIMER
    // drives the monitor panel's refresh.
    explicit HostApplication(const QStringList& arguments,
                             std::unique_ptr<RepeatingTimer> panelTimer = makeRepeatingTimer());
    ~HostApplication() override;

    // The start-up once launch is complete: the tray channel's handler, the
    // disk watcher, the menu-bar item and the panel, then the main window
    // unless this is a background start.
    void start();

    // The show rule, then openMain to the application when NOTIFYAPPLICATION.
    void restoreMainWindow(bool notifyApplication);
    // A later start with ARGUMENTS was handed over to this process: the main
    // window comes up unless that start would have kept it hidden.
    void showForLaterStart(const QStringList& arguments);

    // A click on the menu-bar item: the right button pops up the menu, any
    // other click opens or closes the panel.
    void handleStatusItemClick(QSystemTrayIcon::ActivationReason reason);
    // Opens the panel under the menu-bar item, or at the pointer when the
    // desktop does not tell where the item is.
    void showMonitorPanel();

    // The menu's entries.
    void openMainFromTray();
    void openCleanupFromTray();
    void openSettingsFromTray();
    void quitFromTray();

    // What the application asks of the host over the tray channel.
    void showMain();
    void hideWindow();
    void setMonitorStrings(const MonitorStrings& strings);
    void showTrashSuggestion(const TrashSuggestion& suggestion);
    void showSystemSuggestion(const SystemSuggestion& suggestion);
    // New words for the system hint the panel shows, after a language change.
    void updateSystemSuggestion(const SystemSuggestion& suggestion);

    MainHostWindow* mainWindow() const { return mainWindow_.get(); }
    // None when the application has no channel (installer mode) or before start-up.
    MethodChannel* trayChannel() const { return trayChannel_; }
    const MonitorStrings& monitorStrings() const { return monitorStrings_; }
    MonitorPanelController& monitorController() const { return *monitorController_; }
    // None when the desktop has no tray for it, or without the channel.
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    QMenu* trayMenu() const { return trayMenu_.get(); }
    // None without the channel.
    MonitorPanel* monitorPanel() const { return monitorPanel_.get(); }
    bool isBackgroundStart() const { return backgroundStart_; }

  private:
    bool attachTrayChannel();
    // Tells the application about every disk that appears or disappears.
    void configureDiskEvents();
    void configureStatusItem();
    void configureMonitorPanel();
    void hideMonitorPanel();
    // Shows the main window and sends METHOD, which makes the application
    // switch to one of its pages.
    void openPageFromTray(const QString& method);
    // Where the desktop shows the menu-bar item; empty when it does not say.
    QRect statusItemArea() const;
    void closeMainWindow();

    const bool backgroundStart_;
    std::unique_ptr<MonitorPanelController> monitorController_;
    std::unique_ptr<MainHostWindow> mainWindow_;
    MethodChannel* trayChannel_ = nullptr;
    std::unique_ptr<DiskWatcher> diskWatcher_;
    MonitorStrings monitorStrings_;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::unique_ptr<QMenu> trayMenu_;
    // Goes before the controller it holds, handing it back.
    std::unique_ptr<MonitorPanel> monitorPanel_;
};

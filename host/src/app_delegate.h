#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "channel_argument_cleaning.h"
#include "monitor_labels.h"
#include "monitor_popover_controller.h"
#include "repeating_timer.h"

class MainHostWindow;
class DiskWatcher;
class MethodChannel;

// The host's state for the life of the process: the main window with the
// application inside it, the tray channel's host end, the labels the
// application pushed, and the monitor panel's controller. Everything runs on
// the main thread.
class AppDelegate : public QObject {
    Q_OBJECT

  public:
    // Starts the application inside the main window (not yet shown). PANELTIMER
    // drives the monitor panel's refresh.
    explicit AppDelegate(const QStringList& arguments,
                         std::unique_ptr<RepeatingTimer> panelTimer = makeRepeatingTimer());
    ~AppDelegate() override;

    // The start-up once launch is complete: the tray channel's handler and the
    // panel's requests, then the main window unless this is a background start.
    void applicationDidFinishLaunching();

    // The show rule, then openMain to the application when NOTIFYAPPLICATION.
    void restoreMainWindow(bool notifyApplication);

    // What the application asks of the host over the tray channel.
    void showMain();
    void hideWindow();
    void setMonitorStrings(const MonitorStrings& strings);
    void showTrashSuggestion(const TrashSuggestion& suggestion);
    void showSystemSuggestion(const SystemSuggestion& suggestion);

    MainHostWindow* mainWindow() const { return mainWindow_.get(); }
    // None when the application has no channel (installer mode) or before start-up.
    MethodChannel* trayChannel() const { return trayChannel_; }
    const MonitorStrings& monitorStrings() const { return monitorStrings_; }
    MonitorPopoverController& monitorController() const { return *monitorController_; }
    bool isBackgroundStart() const { return backgroundStart_; }

  private:
    bool attachTrayChannel();
    // Tells the application about every disk that appears or disappears.
    void configureDiskEvents();
    void closeMainWindow();
    MonitorRequest channelRequest(const QString& method);

    const bool backgroundStart_;
    std::unique_ptr<MonitorPopoverController> monitorController_;
    std::unique_ptr<MainHostWindow> mainWindow_;
    MethodChannel* trayChannel_ = nullptr;
    std::unique_ptr<DiskWatcher> diskWatcher_;
    MonitorStrings monitorStrings_;
};

#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class AppEntry;

// Makes WINDOW the main window around APPLICATION, the application's own
// window: an ordinary window titled "Kalvor Ravirov" that APPLICATION fills
// edge to edge. The application's language scope stays on APPLICATION, so
// what is attached to WINDOW (dialogs, message bars) finds it as the
// application's. The gallery holds the application in the same way.
void holdApplicationWindow(QWidget& window, QWidget* application);

// The main window: the application's own window hosted as its content. The
// host owns only the window as a window; everything inside is the
// application's.
class MainHostWindow : public QWidget {
    Q_OBJECT

  public:
    // Starts the application from the process's ARGUMENTS inside the window,
    // sized to the screen and centred on it, not yet shown.
    explicit MainHostWindow(const QStringList& arguments);
    ~MainHostWindow() override;

    AppEntry& entry() const { return *entry_; }
    // Replaces closing: while set, the close button runs it and the window
    // stays as it is.
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Destroyed before the window's children: the application's window goes
    // with its entry.
    std::unique_ptr<AppEntry> entry_;
    std::function<void()> closeHandler_;
};

#pragma once

#include <QStringList>
#include <memory>

class KalvorRavirov;
class MethodChannel;
class QWidget;
struct AppServices;

// The application logic's start: from the process's start arguments, either the
// installer window or the shell with its shared services, started and ready to
// be shown. Ending it tears the shell down.
class AppEntry {
  public:
    explicit AppEntry(const QStringList& arguments);
    ~AppEntry();
    AppEntry(const AppEntry&) = delete;
    AppEntry& operator=(const AppEntry&) = delete;

    QWidget* window() const { return window_.get(); }
    // None in installer mode.
    KalvorRavirov* shell() const { return shell_; }
    // The channel the native host talks over; none in installer mode.
    MethodChannel* trayChannel() const;

  private:
    // Declared first: the services outlive the shell that uses them.
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<QWidget> window_;
    KalvorRavirov* shell_ = nullptr;
};

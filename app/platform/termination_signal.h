#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// SIGTERM (a log-out, a service manager, kill) reaches the event loop as a
// signal of this object, so the application can end as its own quit does:
// the handler only writes a byte to a pipe that the event loop watches. One
// per process; the default action comes back when it goes.
class TerminationSignal : public QObject {
    Q_OBJECT

  public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

  signals:
    // Once per SIGTERM that arrived (several close together may come as one).
    void received();

  private:
    void drain();

    int readEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

class QProcess;

// Marks one child as held by the application from the moment it is prepared
// until its holder, with the waiter it reports to, is done with it. Whoever
// tears down what those waiters report to first waits until none is held.
class HeldChildProcess {
  public:
    explicit HeldChildProcess(QProcess& process);
    ~HeldChildProcess();
    HeldChildProcess(const HeldChildProcess&) = delete;
    HeldChildProcess& operator=(const HeldChildProcess&) = delete;

    // The child changes the machine until DEADLINE, its own limit: when the
    // application ends it is waited for until then. Others are stopped at once.
    void changesUntil(std::chrono::steady_clock::time_point deadline) { changingUntil_ = deadline; }

    // How many children are held now.
    static int count();
    // Once the application has begun to end no child may start.
    static bool applicationEnding();

    // Ends every held child as the application ends: a read-only one is asked
    // to stop (SIGTERM to its process group) and killed after GRACE; a changing
    // one is waited for until its own limit and then stopped the same way.
    // ON_WAITING is called once, before the wait, when a changing child runs.
    // Returns once no child is held (or the last of them would not die).
    static void endAll(std::chrono::milliseconds grace, const std::function<void()>& onWaiting = {});

  private:
    void stop(std::chrono::milliseconds grace);

    QProcess& process_;
    std::optional<std::chrono::steady_clock::time_point> changingUntil_;
    // The timers of stop() and of the wait, gone with this holder.
    QObject timerContext_;
};

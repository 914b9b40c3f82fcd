#include "platform/held_child_process.h"

#include <signal.h>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <thread>
#include <vector>

#include "platform/child_process.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The application starts and reaps its children on its one event-loop thread.
std::vector<HeldChildProcess*>& heldChildren() {
    static std::vector<HeldChildProcess*> held;
    return held;
}

bool ending = false;
// Set while endAll() waits: called when the last child is released.
std::function<void()> lastReleased;

// A child that survives even SIGKILL this long after its last deadline (stuck in
// the kernel) no longer holds the application up.
constexpr milliseconds kUnkillableWait{2000};

// What a child started may outlive it, orphaned and without a limit: whatever is
// left of the children's process groups is stopped the same way.
void endLeftovers(const std::vector<pid_t>& groups, milliseconds grace) {
    bool anyLeft = false;
    for (const pid_t group : groups) anyLeft = ::kill(-group, SIGTERM) == 0 || anyLeft;
    if (!anyLeft) return;
    std::this_thread::sleep_for(grace);
    for (const pid_t group : groups) ::kill(-group, SIGKILL);
}

}  // namespace

HeldChildProcess::HeldChildProcess(QProcess& process) : process_(process) { heldChildren().push_back(this); }

HeldChildProcess::~HeldChildProcess() {
    std::erase(heldChildren(), this);
    if (heldChildren().empty() && lastReleased) lastReleased();
}

int HeldChildProcess::count() { return int(heldChildren().size()); }

bool HeldChildProcess::applicationEnding() { return ending; }

void HeldChildProcess::stop(milliseconds grace) {
    if (process_.state() == QProcess::NotRunning) return;
    signalChildGroup(process_, SIGTERM);
    QTimer::singleShot(grace, &timerContext_, [this] { signalChildGroup(process_, SIGKILL); });
}

void HeldChildProcess::endAll(milliseconds grace, const std::function<void()>& onWaiting) {
    ending = true;
    if (heldChildren().empty()) return;
    const steady_clock::time_point now = steady_clock::now();
    steady_clock::time_point lastStop = now;
    // A copy: a child that ends at once leaves the list while it is walked.
    const std::vector<HeldChildProcess*> children = heldChildren();
    std::vector<pid_t> groups;
    for (HeldChildProcess* child : children) {
        // Each child leads a process group of its own.
        if (const qint64 pid = child->process_.processId(); pid > 0) groups.push_back(pid_t(pid));
        const steady_clock::time_point until = std::max(now, child->changingUntil_.value_or(now));
        if (until == now) {
            child->stop(grace);
            continue;
        }
        lastStop = std::max(lastStop, until);
        QTimer::singleShot(std::chrono::ceil<milliseconds>(until - now), &child->timerContext_,
                           [child, grace] { child->stop(grace); });
    }
    if (lastStop > now && onWaiting) onWaiting();

    QEventLoop loop;
    lastReleased = [&loop] { loop.quit(); };
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(std::chrono::ceil<milliseconds>(lastStop - now) + grace + kUnkillableWait);
    if (!heldChildren().empty()) loop.exec();
    lastReleased = nullptr;
    endLeftovers(groups, grace);
    // No event loop runs after this in the application; a test may start children again.
    ending = false;
}

#include "platform/termination_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The pipe's write end, for the handler: written there and nowhere else.
volatile sig_atomic_t writeEnd = -1;

// Async-signal-safe: one write, errno kept for the code it interrupted. A
// full pipe already holds a byte that has not been read.
void noteTermination(int) {
    const int savedErrno = errno;
    const char byte = 1;
    (void)!::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    int ends[2];
    // Without the pipe SIGTERM keeps its default action: the process ends at once.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = ends[0];
    writeEnd = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignal::drain);
    struct sigaction action {};
    action.sa_handler = noteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
    if (readEnd_ < 0) return;
    ::signal(SIGTERM, SIG_DFL);
    notifier_.reset();
    ::close(readEnd_);
    ::close(writeEnd);
    writeEnd = -1;
}

void TerminationSignal::drain() {
    char bytes[64];
    while (::read(readEnd_, bytes, sizeof bytes) > 0) {
    }
    emit received();
}

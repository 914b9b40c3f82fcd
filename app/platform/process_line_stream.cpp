/*
 * Turns a child's standard output into lines that a coroutine awaits one at a time. QProcess
 * signals feed State, which cuts the output into a queue and wakes the suspended waiter through a
 * zero-time timer; the awaiters only ask State whether to suspend and what to return. Both kinds
 * of wait share one waiter slot, so a stream serves one suspended co_await at a time. The awaiters
 * hold a plain pointer to State and must not outlive the stream.
 */
#include "platform/process_line_stream.h"

#include <signal.h>

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <deque>

#include "platform/child_process.h"
#include "platform/held_child_process.h"

class ProcessLineStream::State {
  public:
    State(const QString& program, const QStringList& arguments) : held_(process_) {
        // Nothing is started here, so the first nextLine() gives Ended without suspending and the
        // exit code stays -1.
        if (HeldChildProcess::applicationEnding()) {
            ended_ = true;
            return;
        }
        configureChildProcess(process_, program, arguments);
        process_.setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &signalContext_, [this] {
            takeOutput();
            // A coroutine waiting for the end must sleep through output, and a partial line wakes
            // nobody.
            if (waitingForLine_ && !lines_.empty()) wake();
        });
        QObject::connect(&process_, &QProcess::finished, &signalContext_,
                         [this](int exitCode, QProcess::ExitStatus status) {
                             if (status == QProcess::NormalExit) exitCode_ = exitCode;
                             end();
                         });
        // A child that fails to start emits no finished signal, so this is what ends the stream
        // then.
        QObject::connect(&process_, &QProcess::errorOccurred, &signalContext_,
                         [this](QProcess::ProcessError error) {
                             if (error == QProcess::FailedToStart) end();
                         });
        for (QTimer* timer : {&waitTimer_, &graceTimer_}) {
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
        }
        QObject::connect(&waitTimer_, &QTimer::timeout, &signalContext_, [this] { wake(); });
        QObject::connect(&graceTimer_, &QTimer::timeout, &signalContext_,
                         [this] { signalChildGroup(process_, SIGKILL); });
        process_.start();
    }

    // Disconnects first because waitForFinished() can emit finished, which would run end() on a
    // state being destroyed.
    ~State() {
        // Only reached with a running child when its reader was torn down; the
        // child must not outlive the application's interest in it.
        QObject::disconnect(&process_, nullptr, &signalContext_, nullptr);
        if (process_.state() != QProcess::NotRunning) {
            signalChildGroup(process_, SIGKILL);
            process_.waitForFinished(1000);
        }
    }

    bool hasNews() const { return !lines_.empty() || ended_; }
    bool ended() const { return ended_; }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    int exitCode() const { return exitCode_; }

    void waitForLine(std::coroutine_handle<> waiter, std::chrono::milliseconds limit) {
        waiter_ = waiter;
        waitingForLine_ = true;
        waitTimer_.start(limit);
    }

    // Sets no timer: this wait lasts as long as the child does, so a caller wanting a bound calls
    // stop() first.
    void waitForEnd(std::coroutine_handle<> waiter) {
        waiter_ = waiter;
        waitingForLine_ = false;
    }

    // Queued lines go before the end, so output read just before the child exited is still
    // delivered. A line that arrives between the timeout and the resumption is returned too,
    // instead of TimedOut.
    StreamedLine takeLine() {
        if (!lines_.empty()) {
            StreamedLine line{StreamedLine::Kind::Line, std::move(lines_.front())};
            lines_.pop_front();
            return line;
        }
        return {ended_ ? StreamedLine::Kind::Ended : StreamedLine::Kind::TimedOut, {}};
    }

    // Leaves the waiter alone: it resumes through finished once the child is gone. A grace of zero
    // skips SIGTERM and kills at once.
    void stop(std::chrono::milliseconds grace) {
        if (!running()) return;
        if (grace.count() > 0) {
            signalChildGroup(process_, SIGTERM);
            graceTimer_.start(grace);
        } else {
            signalChildGroup(process_, SIGKILL);
        }
    }

  private:
    // Keeps an unfinished line for the next call: with "ab" pending and "c\nde\nf" arriving, "abc"
    // and "de" are queued and "f" stays pending.
    void takeOutput() {
        pending_ += process_.readAllStandardOutput();
        qsizetype start = 0;
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
            lines_.push_back(pending_.mid(start, end - start));
            start = end + 1;
        }
        pending_.remove(0, start);
    }

    // Takes the remaining output before setting the flag, so a reader that sees the end has the
    // last lines in the queue. Repeated calls do nothing.
    void end() {
        if (ended_) return;
        if (process_.isOpen()) takeOutput();
        // A last line without its line break still counts.
        if (!pending_.isEmpty()) lines_.push_back(std::exchange(pending_, {}));
        ended_ = true;
        graceTimer_.stop();
        wake();
    }

    void wake() {
        if (!waiter_) return;
        // Emptying the slot makes sure one wait is resumed once, even when a line, the timeout and
        // the end come close together.
        const std::coroutine_handle<> waiter = std::exchange(waiter_, {});
        waitTimer_.stop();
        // Bound to resumeContext_, so a resumption still pending when the stream is destroyed is
        // dropped instead of running a coroutine that may be gone.
        QTimer::singleShot(0, &resumeContext_, [waiter] { waiter.resume(); });
    }

    QProcess process_;
    // After the process, so that its timers, which signal the process, go first.
    HeldChildProcess held_;
    QTimer waitTimer_;
    QTimer graceTimer_;
    // Declared after the process and the timers, so the connections are gone
    // before either of them is destroyed.
    QObject signalContext_;
    QObject resumeContext_;
    std::deque<QByteArray> lines_;
    QByteArray pending_;
    std::coroutine_handle<> waiter_;
    bool waitingForLine_ = false;
    bool ended_ = false;
    int exitCode_ = -1;
};

ProcessLineStream::ProcessLineStream(const QString& program, const QStringList& arguments)
    : state_(std::make_unique<State>(program, arguments)) {}

ProcessLineStream::~ProcessLineStream() = default;

ProcessLineStream::LineWait ProcessLineStream::nextLine(std::chrono::milliseconds limit) {
    return LineWait(state_.get(), limit);
}

void ProcessLineStream::stop(std::chrono::milliseconds grace) { state_->stop(grace); }

ProcessLineStream::EndWait ProcessLineStream::ended() { return EndWait(state_.get()); }

bool ProcessLineStream::running() const { return state_->running(); }

int ProcessLineStream::exitCode() const { return state_->exitCode(); }

// With a line queued the coroutine does not suspend, so a burst of lines is read without a trip
// through the event loop for each.
bool ProcessLineStream::LineWait::await_ready() const noexcept { return state_->hasNews(); }

void ProcessLineStream::LineWait::await_suspend(std::coroutine_handle<> waiter) {
    state_->waitForLine(waiter, limit_);
}

StreamedLine ProcessLineStream::LineWait::await_resume() { return state_->takeLine(); }

// Asks for the flag set by end() rather than the process state, so the output has been drained by
// the time this wait returns.
bool ProcessLineStream::EndWait::await_ready() const noexcept { return state_->ended(); }

void ProcessLineStream::EndWait::await_suspend(std::coroutine_handle<> waiter) { state_->waitForEnd(waiter); }

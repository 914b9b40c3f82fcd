#include "platform/process_run.h"

#include <signal.h>

#include <QObject>
#include <QProcess>
#include <QTimer>

#include "platform/child_process.h"
#include "platform/held_child_process.h"

namespace {

// A child given a termination grace or allowed to outlive its limit changes the
// machine: when the application ends it is waited for until its limit rather
// than stopped at once.
bool changesMachine(const ProcessRequest& request) {
    return request.terminationGrace.count() > 0 || request.outliveTimeout;
}

}  // namespace

class ProcessRun::Session {
  public:
    explicit Session(ProcessRequest request) : request_(std::move(request)), held_(process_) {}

    ~Session() {
        // Only reached with a running child when its waiting coroutine was torn
        // down; the child must not outlive the application's interest in it.
        if (process_.state() != QProcess::NotRunning) {
            signalChildGroup(process_, SIGKILL);
            process_.waitForFinished(1000);
        }
    }

    void start(std::coroutine_handle<> waiter) {
        waiter_ = waiter;
        if (HeldChildProcess::applicationEnding()) {
            result_.failedToStart = true;
            settle();
            return;
        }
        configureChildProcess(process_, request_.program, request_.arguments, request_.environmentAdditions);
        if (request_.standardInput) feedStandardInput();
        QObject::connect(&process_, &QProcess::finished, &signalContext_,
                         [this](int exitCode, QProcess::ExitStatus status) {
                             if (status == QProcess::NormalExit && !result_.timedOut) {
                                 result_.exitCode = exitCode;
                             }
                             settle();
                         });
        QObject::connect(&process_, &QProcess::errorOccurred, &signalContext_,
                         [this](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart) return;
                             result_.failedToStart = true;
                             settle();
                         });
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &signalContext_, [this] { expire(); });
        graceTimer_.setSingleShot(true);
        graceTimer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&graceTimer_, &QTimer::timeout, &signalContext_,
                         [this] { signalChildGroup(process_, SIGKILL); });
        timer_.start(request_.timeout);
        if (changesMachine(request_)) held_.changesUntil(std::chrono::steady_clock::now() + request_.timeout);
        process_.start();
    }

    bool childRunning() const { return process_.state() != QProcess::NotRunning; }

    // Keeps SESSION, whose child is still running, until the child exits.
    static void holdUntilExit(std::unique_ptr<Session> session) {
        Session* held = session.release();
        QObject::connect(&held->process_, &QProcess::finished, &held->signalContext_, [held] {
            // Not from inside the process's own signal.
            QTimer::singleShot(0, [held] { delete held; });
        });
    }

    ProcessResult takeResult() {
        // A child that never started (refused while the application ends, or
        // not found) has no output, and reading it would only draw Qt's warning.
        if (process_.isOpen()) {
            result_.standardOutput = process_.readAllStandardOutput();
            result_.standardError = process_.readAllStandardError();
        }
        return std::move(result_);
    }

  private:
    void feedStandardInput() {
        process_.setStandardInputFile(QString());  // a pipe again instead of /dev/null
        QObject::connect(&process_, &QProcess::started, &signalContext_, [this] {
            process_.write(*request_.standardInput);
            process_.closeWriteChannel();  // once everything is written
        });
    }

    void expire() {
        if (process_.state() == QProcess::NotRunning) return;
        result_.timedOut = true;
        if (request_.outliveTimeout) {
            settle();
            return;
        }
        if (request_.terminationGrace.count() > 0) {
            signalChildGroup(process_, SIGTERM);
            graceTimer_.start(request_.terminationGrace);
        } else {
            signalChildGroup(process_, SIGKILL);
        }
        // Resumes from `finished`, once the child has been reaped.
    }

    void settle() {
        if (settled_) return;
        settled_ = true;
        timer_.stop();
        graceTimer_.stop();
        QTimer::singleShot(0, &resumeContext_, [waiter = waiter_] { waiter.resume(); });
    }

    ProcessRequest request_;
    QProcess process_;
    // After the process, so that its timers, which signal the process, go first.
    HeldChildProcess held_;
    QTimer timer_;
    QTimer graceTimer_;
    // Declared after the process and the timers, so the connections are gone
    // before either of them is destroyed.
    QObject signalContext_;
    QObject resumeContext_;
    std::coroutine_handle<> waiter_;
    ProcessResult result_;
    bool settled_ = false;
};

ProcessRun::ProcessRun(ProcessRequest request) : session_(std::make_unique<Session>(std::move(request))) {}
ProcessRun::ProcessRun(ProcessRun&& other) noexcept = default;
ProcessRun& ProcessRun::operator=(ProcessRun&& other) noexcept = default;
ProcessRun::~ProcessRun() = default;

void ProcessRun::await_suspend(std::coroutine_handle<> waiter) { session_->start(waiter); }

ProcessResult ProcessRun::await_resume() {
    ProcessResult result = session_->takeResult();
    if (session_->childRunning()) Session::holdUntilExit(std::move(session_));
    return result;
}

QCoro::Task<ProcessResult> runProcess(ProcessRequest request) {
    co_return co_await ProcessRun(std::move(request));
}

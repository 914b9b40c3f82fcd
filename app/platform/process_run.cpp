#include "platform/process_run.h"

#include <signal.h>
#include <unistd.h>

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

class ProcessRun::Session {
  public:
    explicit Session(ProcessRequest request) : request_(std::move(request)) {}

    ~Session() {
        // Only reached with a running child when its waiting coroutine was torn
        // down; the child must not outlive the application's interest in it.
        if (process_.state() != QProcess::NotRunning) {
            killChildGroup();
            process_.waitForFinished(1000);
        }
    }

    void start(std::coroutine_handle<> waiter) {
        waiter_ = waiter;
        configure();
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
        timer_.start(request_.timeout);
        process_.start();
    }

    ProcessResult takeResult() {
        result_.standardOutput = process_.readAllStandardOutput();
        result_.standardError = process_.readAllStandardError();
        return std::move(result_);
    }

  private:
    void configure() {
        process_.setProgram(request_.program);
        process_.setArguments(request_.arguments);
        process_.setStandardInputFile(QProcess::nullDevice());
        // Its own process group, so a time-out also reaches what the child started.
        process_.setChildProcessModifier([] { ::setpgid(0, 0); });
        if (!request_.environmentAdditions.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (auto it = request_.environmentAdditions.cbegin(); it != request_.environmentAdditions.cend();
                 ++it) {
                environment.insert(it.key(), it.value());
            }
            process_.setProcessEnvironment(environment);
        }
    }

    void expire() {
        if (process_.state() == QProcess::NotRunning) return;
        result_.timedOut = true;
        killChildGroup();
        // Resumes from `finished`, once the child has been reaped.
    }

    void killChildGroup() {
        const qint64 pid = process_.processId();
        if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
        process_.kill();
    }

    void settle() {
        if (settled_) return;
        settled_ = true;
        timer_.stop();
        QTimer::singleShot(0, &resumeContext_, [waiter = waiter_] { waiter.resume(); });
    }

    ProcessRequest request_;
    QProcess process_;
    QTimer timer_;
    // Declared after the process and the timer, so the connections are gone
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

ProcessResult ProcessRun::await_resume() { return session_->takeResult(); }

QCoro::Task<ProcessResult> runProcess(ProcessRequest request) {
    co_return co_await ProcessRun(std::move(request));
}

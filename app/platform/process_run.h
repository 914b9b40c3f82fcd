#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

// One child program to run: started directly (never through a shell) with its
// standard input on /dev/null and its output captured.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    // Set in the child on top of the application's own environment.
    QMap<QString, QString> environmentAdditions;
    // When it expires the child and everything it started are killed.
    std::chrono::milliseconds timeout{};
    // When set, a child that runs out of time is first asked to stop (SIGTERM)
    // and killed only when it is still running after this grace.
    std::chrono::milliseconds terminationGrace{};
    // When set, a child that runs out of time is left to finish what it changes:
    // the run ends at once as timed out, and the child stays held (never
    // abandoned) until it exits.
    bool outliveTimeout = false;
    // When set, written to the child's standard input, which is then closed;
    // otherwise standard input is /dev/null.
    std::optional<QByteArray> standardInput;
};

struct ProcessResult {
    // The child's exit status; -1 when it did not exit by itself (killed, crashed,
    // never started).
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    bool timedOut = false;
    bool failedToStart = false;
};

// `co_await ProcessRun(request)` gives the ProcessResult. It starts the QProcess
// itself, so neither a failed start nor a child that ends at once is missed (the
// QCoro process wrapper misses both), and it resumes the waiting coroutine from a
// zero-time timer, never from inside a QProcess signal. Movable, as QCoro may move
// an awaiter on its way to co_await.
class ProcessRun {
  public:
    explicit ProcessRun(ProcessRequest request);
    ProcessRun(ProcessRun&& other) noexcept;
    ProcessRun& operator=(ProcessRun&& other) noexcept;
    ~ProcessRun();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter);
    ProcessResult await_resume();

  private:
    class Session;
    std::unique_ptr<Session> session_;
};

QCoro::Task<ProcessResult> runProcess(ProcessRequest request);

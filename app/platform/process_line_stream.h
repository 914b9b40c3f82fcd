#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <coroutine>
#include <memory>

// What waiting for the next line of a ProcessLineStream brought.
struct StreamedLine {
    enum class Kind {
        Line,      // `text` holds one line of standard output, without its line break
        Ended,     // the child has ended (or never started) and every line was taken
        TimedOut,  // no line within the time given to nextLine()
    };
    Kind kind = Kind::Ended;
    QByteArray text;
};

// A child program whose standard output is read line by line while it runs, for
// long scans that report progress. Started directly (never through a shell), with
// standard input on /dev/null, standard error discarded and a process group of
// its own. The awaiters resume their coroutine from a zero-time timer, never from
// inside a QProcess signal, and are movable. A stream destroyed while its child
// still runs kills the child's group.
class ProcessLineStream {
  public:
    class LineWait;
    class EndWait;

    // Starts PROGRAM at once.
    ProcessLineStream(const QString& program, const QStringList& arguments);
    ~ProcessLineStream();
    ProcessLineStream(const ProcessLineStream&) = delete;
    ProcessLineStream& operator=(const ProcessLineStream&) = delete;

    // `co_await nextLine(limit)` gives the next line, or Ended, or TimedOut when
    // neither came within LIMIT.
    LineWait nextLine(std::chrono::milliseconds limit);

    // Asks the child's group to stop (SIGTERM) and kills it (SIGKILL) when it
    // still runs after GRACE. Returns at once; lines already read stay readable.
    void stop(std::chrono::milliseconds grace);

    // `co_await ended()` returns once the child has ended or failed to start.
    EndWait ended();

    bool running() const;
    // The exit status once the child has exited by itself; -1 when it was killed,
    // crashed, never started or still runs.
    int exitCode() const;

  private:
    class State;
    std::unique_ptr<State> state_;
};

class ProcessLineStream::LineWait {
  public:
    LineWait(State* state, std::chrono::milliseconds limit) : state_(state), limit_(limit) {}
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    StreamedLine await_resume();

  private:
    State* state_;
    std::chrono::milliseconds limit_;
};

class ProcessLineStream::EndWait {
  public:
    explicit EndWait(State* state) : state_(state) {}
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    void await_resume() const noexcept {}

  private:
    State* state_;
};

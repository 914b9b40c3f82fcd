/*
 * Reads the output of real shell children line by line, with a limit on how long each wait may
 * last, and checks the ways a stream ends: normal exit, stop, a program that does not exist and
 * destruction. Small coroutines await the stream and blockingWait runs them to completion. Where a
 * child's death matters, the script prints its own process id first and the test looks that id up
 * in /proc.
 */
#include "platform/process_line_stream.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "platform/blocking_wait.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;

QStringList shellArguments(const QString& script) { return {QStringLiteral("-c"), script}; }

// A zombie keeps its /proc entry, so true means the child has been reaped as well as ended.
bool processGone(qint64 pid) { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

// Every event up to the end, as "line:TEXT", "timeout" and "end".
QCoro::Task<QStringList> readAll(ProcessLineStream& stream, std::chrono::milliseconds limit) {
    QStringList events;
    for (;;) {
        const StreamedLine line = co_await stream.nextLine(limit);
        if (line.kind == StreamedLine::Kind::Ended) break;
        events.append(line.kind == StreamedLine::Kind::Line
                          ? QStringLiteral("line:") + QString::fromUtf8(line.text)
                          : QStringLiteral("timeout"));
        // Silence finishes the reading too, so a timeout leaves "timeout", "end" as the last two
        // events.
        if (line.kind == StreamedLine::Kind::TimedOut) break;
    }
    events.append(QStringLiteral("end"));
    co_return events;
}

TEST(ProcessLineStream, DeliversLinesAsTheyComeAndALastLineWithoutBreak) {
    // The doubled break yields an empty line, "three" is delivered without a break once the output
    // closes, and "err" on standard error stays out of the list.
    ProcessLineStream stream(
        QStringLiteral("/bin/sh"),
        shellArguments("printf 'one\\n'; sleep 0.2; printf 'two\\n\\nthree'; echo err >&2; exit 5"));
    EXPECT_EQ(blockingWait(readAll(stream, 5s)),
              (QStringList{"line:one", "line:two", "line:", "line:three", "end"}));
    EXPECT_EQ(stream.exitCode(), 5);
    EXPECT_FALSE(stream.running());
}

TEST(ProcessLineStream, ReportsSilenceAndStopsAChildThatIgnoresTheRequest) {
    // Processes started by the shell inherit the ignored TERM, so a polite request ends neither
    // the shell nor its sleeps.
    ProcessLineStream stream(QStringLiteral("/bin/sh"),
                             shellArguments("trap '' TERM; echo $$; sleep 30 & wait; sleep 30"));
    const auto firstTwo = [&stream]() -> QCoro::Task<std::pair<StreamedLine, StreamedLine>> {
        StreamedLine first = co_await stream.nextLine(5s);
        StreamedLine second = co_await stream.nextLine(300ms);
        co_return std::make_pair(first, second);
    };
    const auto [first, second] = blockingWait(firstTwo());
    ASSERT_EQ(first.kind, StreamedLine::Kind::Line);
    EXPECT_EQ(second.kind, StreamedLine::Kind::TimedOut);
    const qint64 pid = first.text.toLongLong();
    ASSERT_GT(pid, 0);

    QElapsedTimer clock;
    clock.start();
    stream.stop(200ms);
    const auto ended = [&stream]() -> QCoro::Task<> { co_await stream.ended(); };
    blockingWait(ended());
    // The 200 ms grace must be followed by a kill; waiting for the script itself would take 30
    // seconds or more.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(stream.running());
    EXPECT_EQ(stream.exitCode(), -1);
    EXPECT_TRUE(processGone(pid));
}

TEST(ProcessLineStream, AMissingProgramEndsAtOnce) {
    ProcessLineStream stream(QStringLiteral("/nonexistent/kalvor-missing-program"), {});
    EXPECT_EQ(blockingWait(readAll(stream, 5s)), QStringList{"end"});
    EXPECT_EQ(stream.exitCode(), -1);
}

TEST(ProcessLineStream, DestroyingTheStreamKillsItsChild) {
    qint64 pid = 0;
    {
        // exec puts sleep in the shell's own process, so the printed id stays valid for the direct
        // child.
        ProcessLineStream stream(QStringLiteral("/bin/sh"), shellArguments("echo $$; exec sleep 30"));
        const auto first = [&stream]() -> QCoro::Task<QByteArray> {
            co_return (co_await stream.nextLine(5s)).text;
        };
        pid = blockingWait(first()).toLongLong();
        ASSERT_GT(pid, 0);
    }
    // There is no waiting here: the destructor must have killed and reaped the child before it
    // returned.
    EXPECT_TRUE(processGone(pid));
}

}  // namespace

#pragma once

#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "event_loop_wait.h"
#include "temporary_home.h"

// Runs of the built programs (the App program, the host) as the desktop or a
// launch agent starts them, and what they leave behind.

// A program built beside the test program.
inline QString builtProgram(const QString& name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// The data folder of the application for the home folder HOME.
inline QString dataFolderIn(const QString& home) {
    return home + QStringLiteral("/Library/Application Support/Kalvor Ravirov");
}

// A later start of the welcome dialog: the start-up jobs and the monitor poll run at once.
inline void markWelcomeAnswered(const QString& home) {
    writeTestFile(dataFolderIn(home) + QStringLiteral("/onboarding-v1.done"), "completed");
}

// Starts PROGRAM with ARGUMENTS in the home folder HOME on the offscreen
// platform; CHANGES set (or, for none, remove) further environment variables.
// The process is killed, if it still runs, when the result goes.
inline std::unique_ptr<QProcess> startProgram(const QString& program, const QStringList& arguments,
                                              const QString& home,
                                              const QMap<QString, std::optional<QString>>& changes = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        if (change.value()) {
            environment.insert(change.key(), *change.value());
        } else {
            environment.remove(change.key());
        }
    }
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    return process;
}

inline bool hasFinished(const QProcess& process) { return process.state() == QProcess::NotRunning; }

// A process that is gone or only waits to be collected.
inline bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

inline qint64 parentProcessOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // After the name: state, parent.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// A test system root whose `df`, the first tool of a monitor reading, hangs:
// it ignores SIGTERM and starts a process that ignores it too, then waits for
// it. Both write their process ids beside the tool.
class HangingTool {
  public:
    HangingTool() {
        writeTestFile(toolPath(), R"(#!/bin/sh
trap '' TERM
sleep 600 &
echo $! > "$0.child"
echo $$ > "$0.pid"
wait
)");
        QFile::setPermissions(toolPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~HangingTool() {
        // Whatever a failed test left running.
        for (const qint64 pid : {pid(), childPid()}) {
            if (pid > 0) ::kill(pid_t(pid), SIGKILL);
        }
    }
    HangingTool(const HangingTool&) = delete;
    HangingTool& operator=(const HangingTool&) = delete;

    QString systemRoot() const { return root_.path(); }

    // Waits for the tool to run: whether it did within the limit.
    bool waitUntilRunning() const {
        return runEventLoopUntil([this] { return pid() > 0 && childPid() > 0; }, std::chrono::seconds(60));
    }
    qint64 pid() const { return readTestFile(toolPath() + QStringLiteral(".pid")).trimmed().toLongLong(); }
    qint64 childPid() const {
        return readTestFile(toolPath() + QStringLiteral(".child")).trimmed().toLongLong();
    }

  private:
    QString toolPath() const { return root_.path() + QStringLiteral("/bin/df"); }

    QTemporaryDir root_;
};

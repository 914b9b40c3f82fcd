#include "platform/child_process.h"

#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>

void configureChildProcess(QProcess& process, const QString& program, const QStringList& arguments,
                           const QMap<QString, QString>& additions) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so stopping it also reaches what the child started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (additions.isEmpty()) return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = additions.cbegin(); it != additions.cend(); ++it) environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
}

void signalChildGroup(QProcess& process, int signal) {
    const qint64 pid = process.processId();
    if (pid <= 0) return;
    // Right after the start the child may not lead its group yet.
    if (::kill(-pid_t(pid), signal) != 0) ::kill(pid_t(pid), signal);
}

namespace {
// The application starts and reaps its children on its one event-loop thread.
int heldChildren = 0;
}  // namespace

HeldChildProcess::HeldChildProcess() { ++heldChildren; }

HeldChildProcess::~HeldChildProcess() { --heldChildren; }

int HeldChildProcess::count() { return heldChildren; }

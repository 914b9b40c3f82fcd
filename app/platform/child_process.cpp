#include "platform/child_process.h"

#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Runs in the child between fork and exec: async-signal-safe calls only.
void dieWithParent(pid_t parent) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The application may have died before the request took effect.
    if (::getppid() != parent) ::_exit(127);
#else
    (void)parent;
#endif
}

}  // namespace

void configureChildProcess(QProcess& process, const QString& program, const QStringList& arguments,
                           const QMap<QString, QString>& additions) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so stopping it also reaches what the child started;
    // and it dies with the application, so that a crash or a kill of the
    // application leaves no bridge running without a limit.
    const pid_t application = ::getpid();
    process.setChildProcessModifier([application] {
        ::setpgid(0, 0);
        dieWithParent(application);
    });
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

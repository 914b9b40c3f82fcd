#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QProcess;

// Prepares PROCESS to run PROGRAM directly (never through a shell) with its
// standard input on /dev/null, in a process group of its own, and with the
// application's environment plus ADDITIONS. The child is killed when the
// application dies (on Linux; macOS has no such request).
void configureChildProcess(QProcess& process, const QString& program, const QStringList& arguments,
                           const QMap<QString, QString>& additions = {});

// Sends SIGNAL to the child and to everything it started.
void signalChildGroup(QProcess& process, int signal);

// Marks one child as held by the application from the moment it is prepared
// until its holder, with the waiter it reports to, is done with it. Whoever
// tears down what those waiters report to first waits until none is held.
class HeldChildProcess {
  public:
    HeldChildProcess();
    ~HeldChildProcess();
    HeldChildProcess(const HeldChildProcess&) = delete;
    HeldChildProcess& operator=(const HeldChildProcess&) = delete;

    // How many children are held now.
    static int count();
};

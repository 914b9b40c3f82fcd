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

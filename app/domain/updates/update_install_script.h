#pragma once

#include <QByteArray>
#include <QString>

// The macOS tools the install script runs, resolved through the platform layer.
struct InstallScriptTools {
    QString hdiutil;
    QString ditto;
    QString plistBuddy;
    QString open;
    QString ps;
    QString shasum;

    static InstallScriptTools ofThisSystem();
};

// How long the script waits for the application to end before it signals it:
// this many checks, 0.25 s apart.
inline constexpr int defaultQuitWaitChecks = 80;

// The install script: a POSIX shell script that waits for the application to
// quit, checks the disk image again, copies the new bundle out of it, swaps it in,
// writes the outcome to the status file and starts the installed application.
// Arguments: 1 process id to wait for, 2 requested bundle path, 3 disk image,
// 4 log file, 5 status file, 6 expected version, 7 expected SHA-256 of the disk
// image, 8 the application's executable (a process id is signalled only while it
// still runs that program). Exit codes: 10 and 11 the fallback folder, 20 attach,
// 21 no bundle in the image, 22 the image changed since it was verified, 23 moving
// the current bundle aside, 24 copying, 25 no executable, 26 the installed copy did
// not start, 27 wrong version, 28 moving the new bundle into place.
//
// Status file: "pending" while it runs; then "installed:PATH";
// "installed-not-started:PATH" when only opening the new copy failed;
// "failed:CODE" when the current bundle was not touched, "failed:CODE:restored"
// when it had been moved aside and was put back, "failed:CODE:not-restored" when
// putting it back failed.
QByteArray updateInstallScript(const InstallScriptTools& tools, int quitWaitChecks = defaultQuitWaitChecks);

// Writes the script to PATH, which must not exist yet (created exclusively, never
// through a link), with mode 700. False on any failure.
bool writeInstallScript(const QString& path, const QByteArray& script);

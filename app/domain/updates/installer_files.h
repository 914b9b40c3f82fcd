#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The two files shared with the external installer: the launcher writes the
// choices file, the installer writes the progress file.

// What the user chose in the launcher.
struct InstallerChoices {
    // "install"; otherwise "portable".
    bool install = true;
    bool desktopShortcut = true;
    bool allUsersShortcuts = false;
    bool autostart = true;
    bool importSettings = true;

    // Five "key=value" lines; in portable mode every option is "0".
    QByteArray fileText() const;
};

// The progress file, read: lines of "key=value" with key and value trimmed; a
// line without "=" (or with it first) is ignored and a later key wins.
struct InstallerProgress {
    QString phase;
    // Absent from the file: the previous target stays.
    std::optional<QString> launchTarget;
    QStringList launchArguments;
    QString warningCode;
    QString warningDetail;
    QString failureCode;
    QString failureDetail;
    QString message;

    bool completed() const { return phase == QStringLiteral("completed"); }
    bool failed() const { return phase == QStringLiteral("failed"); }

    // The amber notice of a completed installation with a failed optional part.
    std::optional<QString> warningMessage() const;
    // The red message of a failed installation.
    QString failureMessage() const;
};

InstallerProgress parseInstallerProgress(const QByteArray& text);

// The progress file's text. None when it does not exist or cannot be read, and
// when it is not this user's (or root's) or others may write to it: such a file
// could come from anyone.
std::optional<QByteArray> readInstallerProgressFile(const QString& path);

// "[code: detail]" or "[code]": outside letters, digits, "_", "." and "-", the
// code's characters become "_" and the detail's are dropped.
QString installerDiagnosticSuffix(const QString& code, const QString& detail);

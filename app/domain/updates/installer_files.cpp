/*
 * Builds the choices text for the external installer and reads back its progress file. Reading
 * takes two steps: readInstallerProgressFile checks the opened file and returns its bytes, then
 * parseInstallerProgress turns them into fields without rejecting anything. The message functions
 * turn those fields into user texts, passing codes and details through installerDiagnosticSuffix.
 */
#include "domain/updates/installer_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QList>

namespace {

// Far above any real progress file.
constexpr qint64 maxProgressBytes = 64 * 1024;

const QString kGenericFailure = QStringLiteral("Не удалось завершить установку. Запустите Setup ещё раз.");

// ASCII only, and a space does not count: letters of other alphabets are replaced in a code and
// dropped from a detail.
bool isDiagnosticCharacter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
           c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool isTrustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

}  // namespace

QByteArray InstallerChoices::fileText() const {
    // Combined with the mode here, so a portable choice writes "0" even when the field itself is
    // still true.
    const auto flag = [this](bool on) { return QByteArray(install && on ? "1" : "0"); };
    return "mode=" + QByteArray(install ? "install" : "portable") + "\ndesktop=" + flag(desktopShortcut) +
           "\nall_users_shortcuts=" + flag(allUsersShortcuts) + "\nautostart=" + flag(autostart) +
           "\nimport=" + flag(importSettings) + "\n";
}

InstallerProgress parseInstallerProgress(const QByteArray& text) {
    InstallerProgress progress;
    // Stays in force when the text has no phase line, so even an empty file reads as "installing".
    QString phase = QStringLiteral("installing");
    QString launchArguments;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        // Splits at the first "=" only: "launch_args=--a=b" gives the value "--a=b".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("phase")) phase = value;
        if (key == QStringLiteral("launch_target")) progress.launchTarget = value;
        if (key == QStringLiteral("launch_args")) launchArguments = value;
        if (key == QStringLiteral("warning_code")) progress.warningCode = value;
        if (key == QStringLiteral("warning_detail")) progress.warningDetail = value;
        if (key == QStringLiteral("failure_code")) progress.failureCode = value;
        if (key == QStringLiteral("failure_detail")) progress.failureDetail = value;
        if (key == QStringLiteral("message")) progress.message = value;
    }
    progress.phase = phase;
    // Split at spaces with no quoting, so a single argument cannot contain a space.
    progress.launchArguments = launchArguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return progress;
}

std::optional<QString> InstallerProgress::warningMessage() const {
    if (warningCode.trimmed().isEmpty()) return std::nullopt;
    return QStringLiteral("Kalvor Ravirov установлен") + QStringLiteral(". ") +
           QStringLiteral("Температура CPU: недоступна") + QLatin1Char(' ') +
           installerDiagnosticSuffix(warningCode, warningDetail);
}

QString InstallerProgress::failureMessage() const {
    // A failure code takes precedence over the installer's own message, which is used only when
    // the code is blank.
    if (!failureCode.trimmed().isEmpty()) {
        return kGenericFailure + QLatin1Char(' ') + installerDiagnosticSuffix(failureCode, failureDetail);
    }
    const QString text = message.trimmed();
    // Three or more question marks are what a mis-encoded text turns into.
    if (!text.isEmpty() && text.count(QLatin1Char('?')) < 3) return text;
    return kGenericFailure;
}

std::optional<QByteArray> readInstallerProgressFile(const QString& path) {
    // O_NOFOLLOW refuses a link as the last path component, and O_NONBLOCK keeps the open from
    // hanging on a pipe that has no writer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    QFile file;
    struct stat info {};
    // Checked on the open descriptor rather than the path, so the file examined is the very one
    // read below.
    const bool trusted = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && isTrustedOwner(info.st_uid) &&
                         (info.st_mode & S_IWOTH) == 0;
    // Once open succeeds, QFile owns the descriptor and closes it; on the failure path it is still
    // ours to close.
    if (!trusted || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray text = file.read(maxProgressBytes);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return text;
}

// For example, code "E 12" with detail "disk full" gives "[E_12: diskfull]".
QString installerDiagnosticSuffix(const QString& code, const QString& detail) {
    QString cleanCode;
    for (const QChar c : code) cleanCode += isDiagnosticCharacter(c) ? c : QLatin1Char('_');
    QString cleanDetail;
    for (const QChar c : detail) {
        if (isDiagnosticCharacter(c)) cleanDetail += c;
    }
    cleanDetail = cleanDetail.trimmed();
    if (cleanDetail.isEmpty()) return QLatin1Char('[') + cleanCode + QLatin1Char(']');
    return QLatin1Char('[') + cleanCode + QStringLiteral(": ") + cleanDetail + QLatin1Char(']');
}

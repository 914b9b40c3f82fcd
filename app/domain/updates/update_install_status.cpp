#include "domain/updates/update_install_status.h"

#include <QFile>

namespace {

// A status line is short; anything longer is not one.
constexpr qint64 maxStatusBytes = 64 * 1024;

const QString installedPrefix = QStringLiteral("installed:");
const QString notStartedPrefix = QStringLiteral("installed-not-started:");

const QString kInstalled = QStringLiteral("Обновление Kalvor Ravirov успешно установлено.");

UpdateInstallStatus installed(const QString& path) {
    if (path.isEmpty()) return {true, kInstalled};
    return {true, kInstalled + QStringLiteral(" Открыта новая копия: ") + path};
}

UpdateInstallStatus notStarted(const QString& path) {
    return {true, kInstalled + QStringLiteral(" Новая копия не запустилась. Откройте её вручную: ") + path};
}

// "failed:CODE", with ":restored" or ":not-restored" when the previous bundle had
// been moved aside. Only a bundle really put back is reported as restored.
UpdateInstallStatus failed(const QString& status) {
    if (status.endsWith(QStringLiteral(":restored"))) {
        return {false, QStringLiteral("Не удалось установить обновление. Текущая версия восстановлена; "
                                      "подробности сохранены в журнале Kalvor Ravirov.")};
    }
    if (status.endsWith(QStringLiteral(":not-restored"))) {
        return {false, QStringLiteral("Не удалось установить обновление, и прежнюю версию не удалось вернуть "
                                      "на место; подробности сохранены в журнале Kalvor Ravirov.")};
    }
    return {false, QStringLiteral("Не удалось установить обновление. Текущая версия не изменялась; "
                                  "подробности сохранены в журнале Kalvor Ravirov.")};
}

// "pending" left by an interrupted script, an empty file or anything else: what
// happened to the bundle is unknown.
UpdateInstallStatus unfinished() {
    return {false, QStringLiteral("Не удалось установить обновление; подробности сохранены в журнале "
                                  "Kalvor Ravirov.")};
}

UpdateInstallStatus interpret(const QString& status) {
    if (status == QStringLiteral("installed")) return installed(QString());
    if (status.startsWith(installedPrefix)) return installed(status.mid(installedPrefix.size()));
    if (status.startsWith(notStartedPrefix)) return notStarted(status.mid(notStartedPrefix.size()));
    if (status.startsWith(QStringLiteral("failed:"))) return failed(status);
    return unfinished();
}

}  // namespace

std::optional<UpdateInstallStatus> consumeInstallStatusFile(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray contents = file.read(maxStatusBytes);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    file.close();
    if (!file.remove()) return std::nullopt;
    return interpret(QString::fromUtf8(contents).trimmed());
}

#include "platform/app_storage.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <cstdlib>

QString AppStorage::dataDirectory() {
    const char* home = std::getenv("HOME");
    const QString base = home != nullptr ? QString::fromUtf8(home) : QDir::tempPath();
    return base + QStringLiteral("/Library/Application Support/Kalvor Ravirov");
}

QString AppStorage::dataPath(const QString& relativePath) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList kept;
    for (const QString& segment : relativePath.split(separators)) {
        if (segment.isEmpty() || segment == QStringLiteral(".") || segment == QStringLiteral("..")) continue;
        kept.append(segment);
    }
    return dataDirectory() + QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

/*
 * Builds paths as plain strings, each function extending the result of the one before it, from
 * $HOME down to a single data file.
 */
#include "platform/app_storage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cstdlib>

std::optional<QString> AppStorage::homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return std::nullopt;
    return QFile::decodeName(home);
}

// The fallback applies only when HOME is unset; an empty HOME is still a value and makes the data
// directory start at "/Library".
QString AppStorage::homeOrTemporaryDirectory() { return homeDirectory().value_or(QDir::tempPath()); }

QString AppStorage::dataDirectory() {
    return homeOrTemporaryDirectory() + QStringLiteral("/Library/Application Support/Kalvor Ravirov");
}

QString AppStorage::dataPath(const QString& relativePath) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList kept;
    // Dropped segments are not resolved: "a\..//b" splits into "a", "..", "" and "b" and gives
    // "a/b", not "b". When nothing is kept, the result is the data directory with a trailing
    // slash.
    for (const QString& segment : relativePath.split(separators)) {
        if (segment.isEmpty() || segment == QStringLiteral(".") || segment == QStringLiteral("..")) continue;
        kept.append(segment);
    }
    return dataDirectory() + QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

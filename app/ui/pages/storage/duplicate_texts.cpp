/*
 * Turns a stored time in milliseconds since the epoch into display text.
 */
#include "ui/pages/storage/duplicate_texts.h"

#include <QDateTime>

#include "domain/storage/duplicate_rules.h"

ComposedText duplicateDateText(const DuplicateGroupResult& group, const QString& path) {
    const std::optional<qint64> time = duplicateModifiedAtMs(group, path);
    // The empty optional is tested first, since it must not be dereferenced.
    if (!time || *time <= 0) return ComposedText(QStringLiteral("Нет данных"));
    return ComposedText().addDateTime(QDateTime::fromMSecsSinceEpoch(*time));
}

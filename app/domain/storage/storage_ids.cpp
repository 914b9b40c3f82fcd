/*
 * Filters storage ids by a fixed pattern and drops repeats by looking each one up in the list kept
 * so far, so the first occurrence sets the place.
 */
#include "domain/storage/storage_ids.h"

#include <QRegularExpression>

namespace {

bool isStorageId(const QString& id) {
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}$"));
    return form.match(id).hasMatch();
}

}  // namespace

QStringList sendableStorageIds(const QStringList& storageIds) {
    QStringList kept;
    for (const QString& id : storageIds) {
        if (isStorageId(id) && !kept.contains(id)) kept.append(id);
    }
    return kept;
}

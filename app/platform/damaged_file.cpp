/*
 * Finds the copy a reader would get, reads it within the cap and lets the caller's predicate judge
 * the bytes. If the read or the predicate fails, that same copy is renamed out of the way, and the
 * result tells whether the rename worked.
 */
#include "platform/damaged_file.h"

#include <QDateTime>
#include <QFile>
#include <optional>

#include "platform/atomic_save.h"
#include "platform/capped_read.h"

bool moveDamagedAside(const QString& path, const WallClock& clock) {
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(clock()).time_since_epoch().count();
    // Milliseconds keep the names apart; two moves of the same path within one millisecond produce
    // the same name, and the second returns false.
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // QFile::rename never replaces an existing file, so an earlier copy survives.
    return QFile::rename(path, path + QStringLiteral(".corrupt-") + stamp);
}

DamagedFileCheck setAsideIfDamaged(const QString& path, qint64 cap,
                                   const std::function<bool(const QByteArray&)>& usable,
                                   const WallClock& clock) {
    const std::optional<QString> source = atomicallySavedSource(path);
    // A file that does not exist yet, as on a first start, is not damage.
    if (!source) return DamagedFileCheck::Sound;
    const std::optional<QByteArray> contents = readCapped(*source, cap);
    // The read is tested first, so the predicate never sees an unreadable or oversized file.
    if (contents && usable(*contents)) return DamagedFileCheck::Sound;
    // Moves the copy that was read, so a damaged backup becomes PATH.bak.corrupt-<UTC time>.
    return moveDamagedAside(*source, clock) ? DamagedFileCheck::MovedAside : DamagedFileCheck::Stuck;
}

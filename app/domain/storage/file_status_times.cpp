/*
 * Reads the modification and status-change times of a list of paths on a thread-pool thread and
 * hands them back keyed by path.
 */
#include "domain/storage/file_status_times.h"

#include <sys/stat.h>

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Fractions of a millisecond are cut off: 5 s and 250,999,999 ns give 5250.
qint64 millisecondsOf(const timespec& time) { return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000; }

QHash<QString, LargeFileStatusTimes> statusTimesOf(const QStringList& paths) {
    QHash<QString, LargeFileStatusTimes> times;
    for (const QString& path : paths) {
        struct stat status {};
        const QByteArray encoded = QFile::encodeName(path);
        // stat follows symbolic links, so a link reports its target's times. A failure still adds
        // an entry, so each requested path has one.
        if (::stat(encoded.constData(), &status) != 0) {
            times.insert(path, {});
            continue;
        }
        times.insert(path, {millisecondsOf(status.st_mtim), millisecondsOf(status.st_ctim)});
    }
    return times;
}

}  // namespace

QCoro::Task<QHash<QString, LargeFileStatusTimes>> readFileStatusTimes(QStringList paths) {
    // The one worker thread of the application: a blocking system call, awaited.
    QFuture<QHash<QString, LargeFileStatusTimes>> reading = QtConcurrent::run(statusTimesOf, paths);
    co_return co_await reading;
}

#include "own_memory_release.h"

#include <unistd.h>

#include <QFile>
#include <QList>
#include <algorithm>

#include "platform/allocator_relief.h"

namespace {

// Resident pages as the kernel counts them: the second figure of statm.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

}  // namespace

qint64 releaseOwnMemory() {
    // glibc's trim reports only whether it released anything, so the released
    // amount is measured on the resident size around it.
    const qint64 before = residentBytes();
    releaseFreeHeapMemory();
    const qint64 after = residentBytes();
    return std::max<qint64>(before - after, 0);
}

#include "platform/capped_read.h"

#include <QFile>
#include <algorithm>

namespace {

// What a read asks for at a time: the caps are far above the usual data file,
// and a read of the whole cap would take that much memory for a few bytes.
constexpr qint64 kReadChunk = 64 * 1024;

}  // namespace

std::optional<QByteArray> readCapped(const QString& path, qint64 cap) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte over the cap tells a file above it from one that fills it.
    QByteArray contents;
    while (contents.size() <= cap) {
        const QByteArray chunk = file.read(std::min(kReadChunk, cap + 1 - contents.size()));
        if (chunk.isEmpty()) break;
        contents += chunk;
    }
    if (file.error() != QFileDevice::NoError || contents.size() > cap) return std::nullopt;
    return contents;
}

std::optional<QByteArray> readLastLines(const QString& path, qint64 cap) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // From the byte before the last CAP, to see whether a line starts at the edge.
    const bool whole = file.size() <= cap;
    if (!whole && !file.seek(file.size() - cap - 1)) return std::nullopt;
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    if (whole) return contents;
    // What comes before the first line feed belongs to a line cut by the edge.
    const qsizetype lineFeed = contents.indexOf('\n');
    return lineFeed < 0 ? QByteArray() : contents.mid(lineFeed + 1);
}

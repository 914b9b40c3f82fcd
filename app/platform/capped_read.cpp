#include "platform/capped_read.h"

#include <QFile>

std::optional<QByteArray> readCapped(const QString& path, qint64 cap) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte over the cap tells a file above it from one that fills it.
    QByteArray contents = file.read(cap + 1);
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

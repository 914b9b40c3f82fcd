#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The whole of the data file PATH; none when it cannot be read or holds more
// than CAP bytes. A data file above its cap is damaged: reading it whole would
// cost the start-up its time and memory.
std::optional<QByteArray> readCapped(const QString& path, qint64 cap);

// At most the last CAP bytes of PATH, from the first line that starts in them;
// none when it cannot be read. For files that only grow, whose newest lines count.
std::optional<QByteArray> readLastLines(const QString& path, qint64 cap);

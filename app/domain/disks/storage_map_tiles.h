#pragma once

#include <QtGlobal>

// How large and how bright the storage map draws an entry: a larger share of
// the measured space gives a wider, taller and bluer tile.
struct StorageMapTileSize {
    qreal width = 0;
    qreal height = 0;
    // ARGB.
    quint32 fill = 0;
};

// SIZE_BYTES of TOTAL_BYTES measured, in a row ROW_WIDTH wide (at least 280 is assumed).
StorageMapTileSize storageMapTileSize(qint64 sizeBytes, qint64 totalBytes, qreal rowWidth);

// The entry's share of the measured space, 0..1.
qreal storageMapShare(qint64 sizeBytes, qint64 totalBytes);

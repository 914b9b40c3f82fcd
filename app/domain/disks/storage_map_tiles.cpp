/*
 * Turns an entry's share of the measured bytes into a tile: width and height grow with the square
 * root of the share, so small entries stay visible, while the colour follows the share itself.
 */
#include "domain/disks/storage_map_tiles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kMinimumRowWidth = 280;
constexpr qreal kMinimumTileWidth = 145;
constexpr qreal kMinimumTileHeight = 86;
constexpr qreal kMaximumTileHeight = 164;
constexpr quint32 kEmptyFill = 0xFF12395E;
constexpr quint32 kFullFill = 0xFF167AD1;

// Mixes the four 8-bit channels separately, so no channel carries into the next.
quint32 blend(quint32 from, quint32 to, qreal fraction) {
    quint32 colour = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const qreal start = (from >> shift) & 0xFF;
        const qreal end = (to >> shift) & 0xFF;
        colour |= quint32(std::lround(start + (end - start) * fraction)) << shift;
    }
    return colour;
}

}  // namespace

qreal storageMapShare(qint64 sizeBytes, qint64 totalBytes) {
    return std::clamp(qreal(sizeBytes) / qreal(std::max<qint64>(totalBytes, 1)), qreal(0), qreal(1));
}

StorageMapTileSize storageMapTileSize(qint64 sizeBytes, qint64 totalBytes, qreal rowWidth) {
    // Keeps the upper bound of the width clamp above 145; std::clamp is undefined with reversed
    // bounds.
    const qreal row = std::max(rowWidth, kMinimumRowWidth);
    const qreal share = storageMapShare(sizeBytes, totalBytes);
    const qreal root = std::sqrt(share);
    // A quarter share in a row of 1000 gives 0.43 * 1000 = 430 by 39 + 86 = 125.
    return {std::clamp((0.48 * root + 0.19) * row, kMinimumTileWidth, row),
            std::clamp(root * 78 + 86, kMinimumTileHeight, kMaximumTileHeight),
            blend(kEmptyFill, kFullFill, share)};
}

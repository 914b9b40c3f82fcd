#pragma once

#include <QColor>

// The accent colours the pages share for figures, icons, charts and state
// tints. Status pills, the journal and the disk trends use a second, slightly
// different green, blue and violet; both families are kept as drawn.
namespace accent {

inline const QColor green{0x22, 0xC7, 0x79};
inline const QColor blue{0x2F, 0x9C, 0xFF};
inline const QColor violet{0x8B, 0x5C, 0xF6};
inline const QColor cyan{0x14, 0xB8, 0xF1};
inline const QColor amber{0xFF, 0xB2, 0x3D};
inline const QColor orange{0xFF, 0x8A, 0x3D};
inline const QColor red{0xFF, 0x53, 0x53};
inline const QColor deepRed{0xFF, 0x35, 0x35};

inline const QColor statusGreen{0x25, 0xC7, 0x7A};
inline const QColor statusBlue{0x25, 0x8F, 0xFF};
inline const QColor statusViolet{0x8B, 0x6C, 0xF6};

}  // namespace accent

#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/wall_clock.h"

// Moves the damaged data file PATH aside to PATH.corrupt-<UTC time>, so that no
// save overwrites what it may still hold; an earlier such copy is never
// replaced. False when it could not be moved.
bool moveDamagedAside(const QString& path, const WallClock& clock);

enum class DamagedFileCheck {
    // Missing or usable.
    Sound,
    // Damaged and moved aside.
    MovedAside,
    // Damaged and still in place: nothing may be saved over it.
    Stuck,
};

// Checks the atomically saved data file PATH (the file readAtomicallySaved
// reads): when it is there but cannot be read, holds more than CAP bytes or
// USABLE refuses its contents, it is damaged and moved aside as above.
DamagedFileCheck setAsideIfDamaged(const QString& path, qint64 cap,
                                   const std::function<bool(const QByteArray&)>& usable,
                                   const WallClock& clock);

#pragma once

#include <QVariant>
#include <optional>

// The values the tray channel carries, as its codec would write and read them:
// null, booleans, 64-bit integers, doubles, UTF-8 texts, lists and maps with
// text keys. Returns VALUE in that form (every integer as qint64, every map as
// QVariantMap), or nothing when VALUE or anything inside it has another type.
std::optional<QVariant> channelValue(const QVariant& value);

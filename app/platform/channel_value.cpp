/*
 * Normalises a QVariant tree to the few types the channel knows, or refuses it as a whole.
 * channelValue picks the branch by exact type id, and the container helpers call it again for each
 * element, so one unsupported value deep inside makes every enclosing level return nothing. Null
 * is a valid result, distinct from that refusal.
 */
#include "platform/channel_value.h"

#include <QMetaType>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <limits>

namespace {

std::optional<QVariant> channelList(const QVariantList& items) {
    QVariantList encoded;
    encoded.reserve(items.size());
    for (const QVariant& item : items) {
        std::optional<QVariant> value = channelValue(item);
        // Tests the optional, not the QVariant in it: a null element arrives as an engaged
        // optional with an invalid QVariant and is kept.
        if (!value) return std::nullopt;
        encoded.append(std::move(*value));
    }
    return QVariant(encoded);
}

// Serves both QVariantMap and QVariantHash, whose iterators share key() and value(); either way
// the result is a QVariantMap, sorted by key.
template <typename Map>
std::optional<QVariant> channelMap(const Map& entries) {
    QVariantMap encoded;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        std::optional<QVariant> value = channelValue(entry.value());
        if (!value) return std::nullopt;
        encoded.insert(entry.key(), std::move(*value));
    }
    return QVariant(encoded);
}

// Refuses what qint64 cannot hold instead of letting it wrap: 9223372036854775807 passes, while
// 9223372036854775808 would turn negative in the cast. channelValueOfJson turns such a number into
// a double instead.
std::optional<QVariant> unsignedInteger(qulonglong value) {
    if (value > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
    return QVariant(static_cast<qint64>(value));
}

}  // namespace

std::optional<QVariant> channelValue(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            // An engaged optional around an invalid QVariant means null; std::nullopt would mean
            // that the type is refused.
            return QVariant();
        case QMetaType::Bool:
            return QVariant(value.toBool());
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return QVariant(static_cast<qint64>(value.toLongLong()));
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return unsignedInteger(value.toULongLong());
        case QMetaType::Float:
        case QMetaType::Double:
            return QVariant(value.toDouble());
        case QMetaType::QString:
            return value;
        case QMetaType::QStringList:
        // toList() turns a QStringList into a list of string variants, so both types share one
        // path.
        case QMetaType::QVariantList:
            return channelList(value.toList());
        case QMetaType::QVariantMap:
            return channelMap(value.toMap());
        case QMetaType::QVariantHash:
            return channelMap(value.toHash());
        // Types are not converted to text as a fallback: a QByteArray or a QDateTime, for example,
        // is refused.
        default:
            return std::nullopt;
    }
}

/*
 * Turns loosely typed variants into integers, floating numbers, truth values, texts and lists of
 * maps, giving a default or none for a value of the wrong type. The numeric readers check the type
 * through isNumber before they convert, so a text such as "12" is not parsed even though QVariant
 * could do it. The summary of consumers builds on these readers.
 */
#include "monitor/monitor_value_readers.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "monitor/monitor_format.h"

namespace monitor {

namespace {

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Float:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

bool isFloating(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Expects a value that passed isNumber. Floating values take their own path because QVariant
// rounds them to the nearest integer: 2.7 would become 3 instead of 2.
qint64 integerOf(const QVariant& value) {
    return isFloating(value) ? truncatedToInt64(value.toDouble()) : value.toLongLong();
}

QString consumerName(const QVariantMap& consumer) {
    const QVariant name = consumer.value(QStringLiteral("name"));
    if (name.typeId() == QMetaType::QString && !name.toString().isEmpty()) return name.toString();
    return textSettings().applicationFallback;
}

}  // namespace

qint64 truncatedToInt64(double value) {
    // NaN fails both range comparisons below and would reach the cast, whose result is then
    // undefined.
    if (std::isnan(value)) return 0;
    // A double holds 2^63 exactly but not 2^63 - 1, so the upper test is "at or above" this limit,
    // while -2^63 itself still fits and passes the lower one.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (value >= limit) return std::numeric_limits<qint64>::max();
    if (value < -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

qint64 int64(const QVariant& value) { return isNumber(value) ? integerOf(value) : 0; }

double number(const QVariant& value) { return isNumber(value) ? value.toDouble() : 0.0; }

std::optional<qint64> optionalInt(const QVariant& value) {
    if (!isNumber(value)) return std::nullopt;
    return integerOf(value);
}

bool truthValue(const QVariant& value) { return isNumber(value) && number(value) != 0.0; }

std::optional<QString> optionalText(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

QList<QVariantMap> processConsumers(const QVariant& value) {
    QList<QVariantMap> consumers;
    if (value.typeId() != QMetaType::QVariantList) return consumers;
    for (const QVariant& entry : value.toList()) {
        if (entry.typeId() == QMetaType::QVariantMap) consumers.append(entry.toMap());
    }
    return consumers;
}

QString consumerSummary(const QList<QVariantMap>& consumers, bool includeMemory) {
    QStringList entries;
    // For a list shorter than two, mid returns what there is; an empty list gives an empty text.
    for (const QVariantMap& consumer : consumers.mid(0, 2)) {
        const QString name = consumerName(consumer);
        entries.append(includeMemory
                           ? name + u' ' + formatBytes(int64(consumer.value(QStringLiteral("memory_bytes"))))
                           : name);
    }
    return entries.join(includeMemory ? QStringLiteral("\n") : QStringLiteral(" · "));
}

}  // namespace monitor

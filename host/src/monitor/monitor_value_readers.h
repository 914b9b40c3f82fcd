#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Readers of the loosely typed values that arrive on the tray channel. The
// channel delivers integers, floating numbers and Booleans alike as numbers, so
// each of them counts as a number here (a Boolean as 0 or 1).
namespace monitor {

// A floating figure cut towards zero; one that no 64-bit integer holds ends at
// the nearest limit, and one that is not a number at all reads as 0.
qint64 truncatedToInt64(double value);
// A number as a signed 64-bit integer, a fraction cut towards zero; anything
// else, none included, gives 0.
qint64 int64(const QVariant& value);
// A number as a floating number; anything else gives 0.
double number(const QVariant& value);
// A number as an integer, cut towards zero; anything else, a text included,
// gives none.
std::optional<qint64> optionalInt(const QVariant& value);
// A number's truth value (nonzero is true); anything else gives false.
bool truthValue(const QVariant& value);
// A text as it is; anything else gives none.
std::optional<QString> optionalText(const QVariant& value);
// The text-keyed maps of a list, in order; anything else gives an empty list.
QList<QVariantMap> processConsumers(const QVariant& value);
// The first two consumers: with INCLUDEMEMORY each as its name and its size,
// one per line; without it their names joined by " · ".
QString consumerSummary(const QList<QVariantMap>& consumers, bool includeMemory);

}  // namespace monitor

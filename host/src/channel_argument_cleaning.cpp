/*
 * Turns loosely typed channel arguments into the host's own structs and label map. Each entry
 * point first reduces its argument to a map, empty when the type is wrong, so a malformed argument
 * and a missing field end in the same defaults. No state is kept: the labels that stand in for
 * missing suggestion texts come from the caller.
 */
#include "channel_argument_cleaning.h"

#include <QVariantMap>
#include <algorithm>

#include "grapheme_text.h"
#include "monitor/monitor_value_readers.h"

namespace {

constexpr qsizetype kLabelKeyLimit = 64;
constexpr qsizetype kLabelTextLimit = 240;
constexpr qsizetype kSuggestionTextLimit = 220;

QVariantMap argumentMap(const QVariant& argument) {
    return argument.typeId() == QMetaType::QVariantMap ? argument.toMap() : QVariantMap();
}

bool isText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

// Each line feed becomes one space, so "a\n\nb" keeps two spaces between its letters.
QString oneLine(QString text) { return text.replace(u'\n', u' '); }

// Spaces and tabs only: a suggestion keeps other line breaks at its ends.
bool isBlank(QChar character) { return character == u'\t' || character.category() == QChar::Separator_Space; }

QString trimmedBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start))) ++start;
    while (end > start && isBlank(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

QString suggestionText(const QVariant& value, const QString& fallback) {
    if (!isText(value)) return fallback;
    // Line feeds turn into spaces before the trim, so a text of "\n" alone ends up empty and takes
    // the fallback. A text over the limit is cut, while the fallback is returned at whatever
    // length it has.
    const QString text = trimmedBlanks(oneLine(value.toString()));
    return text.isEmpty() ? fallback : firstGraphemes(text, kSuggestionTextLimit);
}

qint64 nonNegative(const QVariant& value) { return std::max<qint64>(monitor::int64(value), 0); }

}  // namespace

MonitorStrings cleanedMonitorStrings(const QVariant& argument) {
    MonitorStrings cleaned;
    const QVariant labels = argumentMap(argument).value(QStringLiteral("labels"));
    if (labels.typeId() != QMetaType::QVariantMap) return cleaned;
    const QVariantMap entries = labels.toMap();
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (graphemeCount(entry.key()) > kLabelKeyLimit || !isText(entry.value())) continue;
        const QString text = oneLine(entry.value().toString()).trimmed();
        // Measured after trimming, so blanks at the ends do not use up the limit. A label that is
        // too long is dropped whole, not cut.
        if (text.isEmpty() || graphemeCount(text) > kLabelTextLimit) continue;
        cleaned.insert(entry.key(), text);
    }
    return cleaned;
}

SystemSuggestion cleanedSystemSuggestion(const QVariant& argument, const MonitorStrings& labels) {
    const QVariantMap fields = argumentMap(argument);
    // Only the exact string "cleanup" selects that action; a missing, differently typed or unknown
    // value becomes "main".
    const QVariant action = fields.value(QStringLiteral("action"));
    return {
        suggestionText(fields.value(QStringLiteral("title")),
                       monitorLabel(labels, QStringLiteral("suggestion_title"))),
        suggestionText(fields.value(QStringLiteral("message")),
                       monitorLabel(labels, QStringLiteral("suggestion_message"))),
        isText(action) && action.toString() == QStringLiteral("cleanup") ? QStringLiteral("cleanup")
                                                                         : QStringLiteral("main"),
    };
}

TrashSuggestion cleanedTrashSuggestion(const QVariant& argument) {
    const QVariantMap fields = argumentMap(argument);
    return {nonNegative(fields.value(QStringLiteral("added_bytes"))),
            nonNegative(fields.value(QStringLiteral("trash_bytes")))};
}

/*
 * Turns journal entries into JSON objects and back, and their timestamps into ISO-8601 text and
 * back. Writing gives UTC; reading is wider and also takes offsets, local times and bare dates,
 * which it brings to UTC microseconds. A step that fails while reading gives none for the whole
 * entry, so no half-filled entry reaches a caller.
 */
#include "domain/journal/activity_log_entry.h"

#include <QDateTime>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

using namespace std::chrono;

namespace {

// None both for a missing key and for a value of another type: a number 5 under "status" is
// refused, not turned into text.
std::optional<QString> readText(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// A group that the text left out gives the fallback, which lets a bare date read as midnight.
int numberAt(const QRegularExpressionMatch& match, int group, int fallback = 0) {
    return match.hasCaptured(group) ? match.captured(group).toInt() : fallback;
}

// The fraction's first six digits; further digits are below the journal's precision.
microseconds fractionAt(const QRegularExpressionMatch& match, int group) {
    if (!match.hasCaptured(group)) return microseconds{0};
    // Padding on the right keeps the place value: ".25" becomes "250000", so 250,000 microseconds,
    // while "1234567" is cut to "123456".
    const QString digits = match.captured(group).left(6).leftJustified(6, QLatin1Char('0'));
    return microseconds{digits.toInt()};
}

std::optional<sys_seconds> localToUtc(const year_month_day& date, const hh_mm_ss<seconds>& time) {
    // Qt applies the machine's own time zone here, so the same text can mean different instants on
    // different machines.
    const QDateTime local(
        QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day()))),
        QTime(int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count())),
        Qt::LocalTime);
    if (!local.isValid()) return std::nullopt;
    return sys_seconds{seconds{local.toSecsSinceEpoch()}};
}

}  // namespace

nlohmann::ordered_json ActivityLogEntry::toJson() const {
    // The ordered type keeps the keys as listed; the plain json type would sort them.
    return {
        {"timestamp", formatActivityTimestamp(timestamp).toStdString()},
        {"operation", operation.toStdString()},
        {"status", status.toStdString()},
        {"details", details.toStdString()},
    };
}

std::optional<ActivityLogEntry> ActivityLogEntry::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<QString> timestampText = readText(value, "timestamp");
    const std::optional<QString> operation = readText(value, "operation");
    const std::optional<QString> status = readText(value, "status");
    const std::optional<QString> details = readText(value, "details");
    if (!timestampText || !operation || !status || !details) return std::nullopt;
    const std::optional<ActivityTimestamp> timestamp = parseActivityTimestamp(*timestampText);
    if (!timestamp) return std::nullopt;
    return ActivityLogEntry{*timestamp, *operation, *status, *details};
}

QString formatActivityTimestamp(ActivityTimestamp timestamp) {
    // Rounds down, not toward zero, so an instant before 1970 still gets the day it falls in and a
    // time of day that is not negative.
    const sys_days day = floor<days>(timestamp);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> time{timestamp - day};
    const long long micros = time.subseconds().count();
    QString text = QString::asprintf("%04d-%02u-%02uT%02d:%02d:%02d.%03lld", int(date.year()),
                                     unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                                     int(time.minutes().count()), int(time.seconds().count()), micros / 1000);
    // With 250413 microseconds the text already ends in 250 and gets 413 here; with 250000 nothing
    // is added.
    if (micros % 1000 != 0) text += QString::asprintf("%03lld", micros % 1000);
    return text + QLatin1Char('Z');
}

std::optional<ActivityTimestamp> parseActivityTimestamp(const QString& text) {
    // Groups 1 to 3 hold the date, 4 to 6 the time, 7 the fraction, 8 the "Z", and 9 to 11 the
    // offset's sign, hours and minutes. The optional parts nest, so a zone can only follow a time.
    // A new capturing group would shift the numbers used below.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})"
                       "(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?"
                       "(?:([Zz])|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;

    const year_month_day date{year{numberAt(match, 1)}, month{unsigned(numberAt(match, 2))},
                              day{unsigned(numberAt(match, 3))}};
    const int hour = numberAt(match, 4);
    const int minute = numberAt(match, 5);
    const int second = numberAt(match, 6);
    // The pattern checks digits only; 2026-02-30, 24:00 and a leap second written as 60 are
    // refused here.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const hh_mm_ss<seconds> time{hours{hour} + minutes{minute} + seconds{second}};

    std::optional<sys_seconds> utc;
    if (match.hasCaptured(8)) {
        utc = sys_days{date} + time.to_duration();
    } else if (match.hasCaptured(9)) {
        const minutes offset = hours{numberAt(match, 10)} + minutes{numberAt(match, 11)};
        const minutes signedOffset = match.captured(9) == QLatin1String("-") ? -offset : offset;
        // An offset ahead of UTC is positive and has to be taken away: 12:05+03:00 becomes 09:05
        // UTC.
        utc = sys_days{date} + time.to_duration() - signedOffset;
    } else {
        utc = localToUtc(date, time);
    }
    if (!utc) return std::nullopt;
    // The three branches above count whole seconds, so the fraction is added once for all of them.
    return ActivityTimestamp{*utc + fractionAt(match, 7)};
}

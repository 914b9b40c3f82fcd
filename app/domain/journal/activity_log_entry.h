#pragma once

#include <QString>
#include <chrono>
#include <nlohmann/json_fwd.hpp>
#include <optional>

using ActivityTimestamp = std::chrono::sys_time<std::chrono::microseconds>;

// One line of the activity journal.
struct ActivityLogEntry {
    ActivityTimestamp timestamp;
    QString operation;
    QString status;
    QString details;

    // The line object: the four keys in this order, all texts.
    nlohmann::ordered_json toJson() const;
    // None unless the value is an object whose four keys hold texts and whose
    // timestamp reads as an ISO-8601 date and time.
    static std::optional<ActivityLogEntry> fromJson(const nlohmann::json& value);

    bool operator==(const ActivityLogEntry&) const = default;
};

// UTC with milliseconds, and microseconds only when there are any:
// 2026-03-01T09:05:07.250413Z, 2026-03-01T09:05:07.250Z.
QString formatActivityTimestamp(ActivityTimestamp timestamp);

// An ISO-8601 date with an optional time: UTC with "Z" or an offset, local time
// without either. None when the text is no such date or names an impossible one.
std::optional<ActivityTimestamp> parseActivityTimestamp(const QString& text);

#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The fields a shell action may change on its own; each one given replaces that
// field, the others are copied.
struct AppSettingsChanges {
    std::optional<bool> darkMode;
    std::optional<bool> autoCheck;
    std::optional<bool> notifications;
    std::optional<bool> weeklyScan;
    std::optional<bool> weeklyCleanup;
    std::optional<bool> navigationCollapsed;
    std::optional<bool> includeOtherUserAccounts;
};

// The user's settings. A default-constructed record is the one used when
// settings.json is missing or cannot be used.
struct AppSettings {
    // The format version every record holds and writes.
    static constexpr int version = 6;

    QString language = QStringLiteral("Русский");
    bool darkMode = true;
    bool autoCheck = true;
    bool notifications = true;
    bool diagnostics = false;
    bool startWithSystem = false;
    bool weeklyScan = false;
    bool weeklyCleanup = false;
    bool navigationCollapsed = false;
    bool deletePermanently = true;
    bool emptyTrashAfterCleanup = true;
    bool includeOtherUserAccounts = false;
    bool enableOnecServerCacheCleanup = false;

    // None when a key holds a value of the wrong type: one such key makes the
    // whole object unusable. Unknown keys are ignored.
    static std::optional<AppSettings> fromJson(const nlohmann::json& object);
    nlohmann::ordered_json toJson() const;
    AppSettings copyWith(const AppSettingsChanges& changes) const;

    bool operator==(const AppSettings&) const = default;
};

/*
 * Keeps the settings record in one JSON file and remembers its diagnostics switch. Reading and the
 * damage check share decodeSettings and the size cap, so both judge the contents alike. No
 * coroutine here awaits anything; each does its file work in one go.
 */
#include "domain/settings/app_settings_service.h"

#include <nlohmann/json.hpp>

#include "platform/app_storage.h"
#include "platform/atomic_save.h"
#include "platform/damaged_file.h"

namespace {

// A settings record is a few hundred bytes.
constexpr qint64 kSettingsFileCap = 1024 * 1024;

std::optional<AppSettings> decodeSettings(const QByteArray& contents) {
    // With exceptions off, broken JSON gives a discarded value, which is no object, so fromJson
    // answers none for it.
    const nlohmann::json value =
        nlohmann::json::parse(contents.constBegin(), contents.constEnd(), nullptr, false);
    return AppSettings::fromJson(value);
}

AppSettings readSettings() {
    const std::optional<QByteArray> contents =
        readAtomicallySaved(AppSettingsService::defaultPath(), kSettingsFileCap);
    if (!contents) return AppSettings{};
    return decodeSettings(*contents).value_or(AppSettings{});
}

DamagedFileCheck setAsideDamagedSettings(const WallClock& clock) {
    return setAsideIfDamaged(
        AppSettingsService::defaultPath(), kSettingsFileCap,
        [](const QByteArray& contents) { return decodeSettings(contents).has_value(); }, clock);
}

}  // namespace

AppSettingsService::AppSettingsService(WallClock clock) : clock_(std::move(clock)) {}

QString AppSettingsService::defaultPath() { return AppStorage::dataPath(QStringLiteral("settings.json")); }

QCoro::Task<AppSettings> AppSettingsService::load() const { co_return readSettings(); }

QCoro::Task<bool> AppSettingsService::setAsideDamaged() const {
    co_return setAsideDamagedSettings(clock_) == DamagedFileCheck::MovedAside;
}

QCoro::Task<bool> AppSettingsService::save(AppSettings settings) const {
    // Stuck ends the save before anything is written, leaving the file in place.
    if (setAsideDamagedSettings(clock_) == DamagedFileCheck::Stuck) co_return false;
    const bool saved = saveJsonAtomically(defaultPath(), settings.toJson()).replaced;
    // Updated only after the file was replaced, so a failed save leaves the remembered switch
    // unchanged.
    if (saved) *diagnostics_ = settings.diagnostics;
    co_return saved;
}

QCoro::Task<bool> AppSettingsService::diagnosticsEnabled() const {
    // The outer pointer is shared between copies; the optional inside is empty until the first
    // read or successful save.
    if (!*diagnostics_) *diagnostics_ = readSettings().diagnostics;
    co_return **diagnostics_;
}

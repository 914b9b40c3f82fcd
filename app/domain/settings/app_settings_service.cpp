#include "domain/settings/app_settings_service.h"

#include <nlohmann/json.hpp>

#include "platform/app_storage.h"
#include "platform/atomic_save.h"

namespace {

AppSettings readSettings() {
    const std::optional<QByteArray> contents = readAtomicallySaved(AppSettingsService::defaultPath());
    if (!contents) return AppSettings{};
    const nlohmann::json value =
        nlohmann::json::parse(contents->constBegin(), contents->constEnd(), nullptr, false);
    return AppSettings::fromJson(value).value_or(AppSettings{});
}

}  // namespace

QString AppSettingsService::defaultPath() { return AppStorage::dataPath(QStringLiteral("settings.json")); }

QCoro::Task<AppSettings> AppSettingsService::load() const { co_return readSettings(); }

QCoro::Task<bool> AppSettingsService::save(AppSettings settings) const {
    co_return saveJsonAtomically(defaultPath(), settings.toJson());
}

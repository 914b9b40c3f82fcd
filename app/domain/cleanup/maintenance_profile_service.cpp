/*
 * Holds the fixed list of built-in profiles and makes custom ones, which are returned only after
 * MaintenanceProfile::validate finds nothing wrong. The built-in list is made on first use and
 * then shared by reference; the test for reserved ids searches that same list, so there is no
 * second table to keep in step.
 */
#include "domain/cleanup/maintenance_profile_service.h"

#include <algorithm>

// The text is kept as UTF-8 in the base class and decoded by message(), so Cyrillic survives the
// round trip through what().
MaintenanceProfileFormatError::MaintenanceProfileFormatError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString MaintenanceProfileFormatError::message() const { return QString::fromStdString(what()); }

namespace {

// Leaves confirmation required and permanent deletion off, as the struct's defaults have it.
MaintenanceProfile builtIn(const char* id, MaintenanceProfileKind kind, const QString& title,
                           std::set<QString> categories, bool allowApplicationData = false) {
    MaintenanceProfile profile;
    profile.id = QString::fromLatin1(id);
    profile.title = title;
    profile.kind = kind;
    profile.categories = std::move(categories);
    profile.allowApplicationData = allowApplicationData;
    return profile;
}

QList<MaintenanceProfile> makeBuiltInProfiles() {
    using Kind = MaintenanceProfileKind;
    // These names must match those in maintenanceCategories, or validate would report the
    // profile's category as unsupported.
    const QString systemCache = QStringLiteral("system-cache");
    const QString browserCache = QStringLiteral("browser-cache");
    const QString logs = QStringLiteral("logs");
    const QString trash = QStringLiteral("trash");
    const QString installerFiles = QStringLiteral("installer-files");
    const QString applicationCache = QStringLiteral("application-cache");
    const QString oldBackups = QStringLiteral("old-backups");
    // Each id here is reserved: once one is added, the store skips a saved custom profile that
    // bears it. Only "handoff" allows application data; validate refuses that flag for the Server
    // kind.
    return {
        builtIn("safe", Kind::Safe, QStringLiteral("Безопасная очистка"), {systemCache, browserCache, logs}),
        builtIn("maximum-space", Kind::MaximumSpace, QStringLiteral("Максимальное освобождение места"),
                {systemCache, browserCache, logs, trash, installerFiles, applicationCache, oldBackups}),
        builtIn("home", Kind::Home, QStringLiteral("Домашний компьютер"),
                {systemCache, browserCache, logs, trash}),
        builtIn("work", Kind::Work, QStringLiteral("Рабочий компьютер"), {systemCache, browserCache, logs}),
        builtIn("developer", Kind::Developer, QStringLiteral("Компьютер разработчика"),
                {systemCache, browserCache, logs, installerFiles}),
        builtIn("gaming", Kind::Gaming, QStringLiteral("Игровой компьютер"),
                {systemCache, browserCache, logs, installerFiles}),
        builtIn("laptop", Kind::Laptop, QStringLiteral("Ноутбук"), {systemCache, browserCache, logs}),
        builtIn("server", Kind::Server, QStringLiteral("Сервер"), {logs}),
        builtIn("handoff", Kind::Handoff, QStringLiteral("Подготовка компьютера к передаче"),
                {browserCache, logs, applicationCache, trash}, true),
    };
}

}  // namespace

const QList<MaintenanceProfile>& MaintenanceProfileService::builtInProfiles() {
    static const QList<MaintenanceProfile> profiles = makeBuiltInProfiles();
    return profiles;
}

bool MaintenanceProfileService::isBuiltInId(const QString& id) {
    const QList<MaintenanceProfile>& profiles = builtInProfiles();
    return std::any_of(profiles.begin(), profiles.end(),
                       [&id](const MaintenanceProfile& profile) { return profile.id == id; });
}

MaintenanceProfile MaintenanceProfileService::createCustom(const std::set<QString>& categories,
                                                           const QString& id, const QString& title) {
    // Kind and flags keep their defaults, so only the id, title and category checks can fail.
    MaintenanceProfile profile;
    profile.id = id;
    profile.title = title;
    profile.categories = categories;
    const QStringList messages = profile.validate();
    // All messages go into one exception, joined by spaces: id "ab" with a blank title reports
    // both faults at once.
    if (!messages.isEmpty()) throw MaintenanceProfileFormatError(messages.join(QLatin1Char(' ')));
    return profile;
}

/*
 * Converts maintenance profiles to and from JSON and checks them against the rules for ids,
 * titles, categories and safety flags. fromJson looks at value types only, through small readers
 * that report a wrong type as false, so a profile it returns may still be invalid until validate
 * has been asked. The kind names and the category list are the tables both sides rely on.
 */
#include "domain/cleanup/maintenance_profile.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace {

// Indexed by the enum value in both directions, so the order must match MaintenanceProfileKind:
// Server is 7 and so is "server". A kind inserted in only one of the two would shift the names
// after it.
constexpr std::array kindNames = {"safe",   "maximumSpace", "home",   "work",    "developer",
                                  "gaming", "laptop",       "server", "handoff", "custom"};

bool isCategory(const QString& name) {
    for (const MaintenanceCategory& category : maintenanceCategories()) {
        if (category.name == name) return true;
    }
    return false;
}

// The value under KEY, or null when it is missing or null: both leave the field
// at its default.
const nlohmann::json* present(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    // The pointer leads into the caller's object and is valid only as long as that object is. The
    // end test must come first, as the end iterator may not be dereferenced.
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// A value of another type than the field's fails the reading.
bool readText(const nlohmann::json& object, const char* key, QString& field) {
    const nlohmann::json* found = present(object, key);
    if (found == nullptr) return true;
    if (!found->is_string()) return false;
    field = QString::fromStdString(found->get<std::string>());
    return true;
}

bool readFlag(const nlohmann::json& object, const char* key, bool& field) {
    const nlohmann::json* found = present(object, key);
    if (found == nullptr) return true;
    if (!found->is_boolean()) return false;
    field = found->get<bool>();
    return true;
}

bool readTextSet(const nlohmann::json& object, const char* key, std::set<QString>& field) {
    const nlohmann::json* found = present(object, key);
    if (found == nullptr) return true;
    if (!found->is_array()) return false;
    // Elements that are no text are passed over and duplicates fold together: ["logs", 5, "logs"]
    // gives just "logs".
    for (const nlohmann::json& element : *found) {
        if (element.is_string()) field.insert(QString::fromStdString(element.get<std::string>()));
    }
    return true;
}

bool readOptionalText(const nlohmann::json& object, const char* key, std::optional<QString>& field) {
    const nlohmann::json* found = present(object, key);
    if (found == nullptr) return true;
    if (!found->is_string()) return false;
    field = QString::fromStdString(found->get<std::string>());
    return true;
}

nlohmann::ordered_json textList(const std::set<QString>& texts) {
    // Starts as an array so that an empty set is written as [] and not null. std::set iterates in
    // sorted order, so equal sets give equal text.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString& text : texts) list.push_back(text.toStdString());
    return list;
}

}  // namespace

QString maintenanceProfileKindName(MaintenanceProfileKind kind) {
    // The index is not checked, so the kind must be one of the declared enumerators.
    return QString::fromLatin1(kindNames[std::size_t(kind)]);
}

MaintenanceProfileKind maintenanceProfileKindFromName(const QString& name) {
    for (std::size_t index = 0; index < kindNames.size(); ++index) {
        // The comparison is case-sensitive: "server" gives Server, while "Server" falls through to
        // Custom.
        if (name == QLatin1String(kindNames[index])) return MaintenanceProfileKind(index);
    }
    return MaintenanceProfileKind::Custom;
}

const QList<MaintenanceCategory>& maintenanceCategories() {
    static const QList<MaintenanceCategory> categories = {
        {QStringLiteral("system-cache"), QStringLiteral("Временные файлы")},
        {QStringLiteral("browser-cache"), QStringLiteral("Кэш браузеров")},
        {QStringLiteral("logs"), QStringLiteral("Журналы приложений")},
        {QStringLiteral("trash"), QStringLiteral("Корзина")},
        {QStringLiteral("installer-files"), QStringLiteral("Файлы установщиков")},
        {QStringLiteral("application-cache"), QStringLiteral("Кэш приложений")},
        {QStringLiteral("old-backups"), QStringLiteral("Старые резервные копии")},
    };
    return categories;
}

QStringList MaintenanceProfile::validate() const {
    // The whole id must match: 3 to 51 characters, the first a lowercase Latin letter or digit.
    // "a-b" fits, "ab" is too short and "-ab" starts wrongly.
    static const QRegularExpression idPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9._-]{2,50}")));
    QStringList messages;
    if (!idPattern.match(id).hasMatch())
        messages.append(QStringLiteral("Некорректный идентификатор профиля."));
    if (title.trimmed().isEmpty()) messages.append(QStringLiteral("Не задано название профиля."));
    if (categories.empty()) messages.append(QStringLiteral("Профиль не содержит категорий."));
    // all_of holds for an empty set, so a profile without categories gets the message above but
    // not this one too.
    if (!std::all_of(categories.begin(), categories.end(), isCategory)) {
        messages.append(QStringLiteral("Профиль содержит неподдерживаемую категорию."));
    }
    if (allowPermanentDeletion && !requiresConfirmation) {
        messages.append(QStringLiteral("Необратимое удаление всегда требует подтверждения."));
    }
    if (kind == MaintenanceProfileKind::Server && allowApplicationData) {
        messages.append(QStringLiteral("Профиль сервера не может очищать данные приложений автоматически."));
    }
    return messages;
}

nlohmann::ordered_json MaintenanceProfile::toJson() const {
    // The keys must stay those fromJson reads. An unset schedule is written as null, which the
    // reader takes as missing, so it comes back unset.
    return {
        {"id", id.toStdString()},
        {"title", title.toStdString()},
        {"kind", maintenanceProfileKindName(kind).toStdString()},
        {"categories", textList(categories)},
        {"exclusions", textList(exclusions)},
        {"requires_confirmation", requiresConfirmation},
        {"allow_permanent_deletion", allowPermanentDeletion},
        {"allow_application_data", allowApplicationData},
        {"schedule", schedule ? nlohmann::ordered_json(schedule->toStdString()) : nlohmann::ordered_json()},
    };
}

std::optional<MaintenanceProfile> MaintenanceProfile::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    MaintenanceProfile profile;
    // Stands when the key is missing; readText replaces it otherwise.
    QString kindName = QStringLiteral("custom");
    // The chain stops at the first value of a wrong type, and the half-filled profile is then
    // dropped.
    const bool read = readText(object, "id", profile.id) && readText(object, "title", profile.title) &&
                      readText(object, "kind", kindName) &&
                      readTextSet(object, "categories", profile.categories) &&
                      readTextSet(object, "exclusions", profile.exclusions) &&
                      readFlag(object, "requires_confirmation", profile.requiresConfirmation) &&
                      readFlag(object, "allow_permanent_deletion", profile.allowPermanentDeletion) &&
                      readFlag(object, "allow_application_data", profile.allowApplicationData) &&
                      readOptionalText(object, "schedule", profile.schedule);
    if (!read) return std::nullopt;
    // An unknown kind quietly becomes Custom here, so a caller that must refuse one has to look at
    // the JSON text itself, as the profile import does.
    profile.kind = maintenanceProfileKindFromName(kindName);
    return profile;
}

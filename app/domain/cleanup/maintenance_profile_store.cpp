/*
 * Keeps the custom profiles and the selected id in one JSON file, and exports and imports them
 * through a separate file format. Loading is lenient: a damaged file reads as an empty state and
 * unfit profiles are skipped. Saving and importing are strict, and a single unfit profile refuses
 * the whole request. An import is merged into the loaded state and written by the same save, so
 * both go through the same checks.
 */
#include "domain/cleanup/maintenance_profile_store.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "domain/cleanup/maintenance_profile_service.h"
#include "platform/app_storage.h"
#include "platform/atomic_save.h"
#include "platform/capped_read.h"
#include "platform/damaged_file.h"
#include "platform/flushed_file.h"
#include "platform/json_text.h"

namespace {

// Written by the export and compared exactly by the import, so changing it makes files exported
// before unreadable to the import.
const char* const exportFormat = "kalvor-cleaner-maintenance-profiles-v1";
// Hundreds of profiles; a store or an export file beyond this is damaged.
constexpr qint64 kProfileFileCap = 8 * 1024 * 1024;

// A profile the store file may hold: custom, valid, and with an id that is
// neither reserved nor taken by an earlier one.
bool isStorable(const MaintenanceProfile& profile, const QSet<QString>& earlierIds) {
    // Shared by reading and saving: decodeState skips a profile that fails here, save refuses the
    // entire state.
    return profile.kind == MaintenanceProfileKind::Custom && profile.validate().isEmpty() &&
           !earlierIds.contains(profile.id) && !MaintenanceProfileService::isBuiltInId(profile.id);
}

// Text, or null for both a missing key and a null value; none for another type.
std::optional<std::optional<QString>> readSelection(const nlohmann::json& object) {
    const auto found = object.find("selected_profile_id");
    if (found == object.end() || found->is_null()) return std::optional<QString>();
    if (!found->is_string()) return std::nullopt;
    return std::optional<QString>(QString::fromStdString(found->get<std::string>()));
}

nlohmann::ordered_json selectionJson(const std::optional<QString>& selection) {
    return selection ? nlohmann::ordered_json(selection->toStdString()) : nlohmann::ordered_json();
}

nlohmann::ordered_json profilesJson(const QList<MaintenanceProfile>& profiles) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MaintenanceProfile& profile : profiles) list.push_back(profile.toJson());
    return list;
}

// None when the file is damaged: no JSON object, or a selection that is no text.
std::optional<MaintenanceProfileStoreState> decodeState(const QByteArray& contents) {
    // Parsing without exceptions yields a discarded value on bad syntax, which is no object
    // either, so the next test covers both cases.
    const nlohmann::json file =
        nlohmann::json::parse(contents.constBegin(), contents.constEnd(), nullptr, false);
    if (!file.is_object()) return std::nullopt;
    const std::optional<std::optional<QString>> selection = readSelection(file);
    if (!selection) return std::nullopt;

    MaintenanceProfileStoreState state{{}, *selection};
    const auto profiles = file.find("profiles");
    // A missing or mistyped list does not count as damage: the selection is kept and the list
    // stays empty.
    if (profiles == file.end() || !profiles->is_array()) return state;
    QSet<QString> keptIds;
    for (const nlohmann::json& element : *profiles) {
        const std::optional<MaintenanceProfile> profile = MaintenanceProfile::fromJson(element);
        // Only kept ids block later ones. Of two valid profiles with the same id the first wins,
        // but an invalid one does not shut out a valid one after it.
        if (!profile || !isStorable(*profile, keptIds)) continue;
        keptIds.insert(profile->id);
        state.profiles.append(*profile);
    }
    return state;
}

MaintenanceProfileStoreState readState() {
    const std::optional<QByteArray> contents =
        readAtomicallySaved(MaintenanceProfileStore::storePath(), kProfileFileCap);
    // No contents and damaged contents both give the empty state, so a caller cannot tell them
    // apart from this result.
    if (!contents) return {};
    return decodeState(*contents).value_or(MaintenanceProfileStoreState{});
}

DamagedFileCheck setAsideDamagedStore(const WallClock& clock) {
    return setAsideIfDamaged(
        MaintenanceProfileStore::storePath(), kProfileFileCap,
        [](const QByteArray& contents) { return decodeState(contents).has_value(); }, clock);
}

// As typed by the user: a leading "~" stands for $HOME when that is set.
QString resolveUserPath(const QString& typed) {
    const QString path = typed.trimmed();
    const std::optional<QString> home = AppStorage::homeDirectory();
    // "~/a.json" becomes $HOME plus "/a.json", as mid(1) drops just the tilde. A form such as
    // "~name/a.json" is left as typed.
    const bool tilde = path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")) ||
                       path.startsWith(QStringLiteral("~\\"));
    if (!tilde || !home || home->isEmpty()) return path;
    return *home + path.mid(1);
}

MaintenanceProfileImportResult importFailure(const QString& message) { return {false, 0, 0, message}; }

// The profiles an export file offers, or the failure that ends the import.
struct ImportedFile {
    QList<MaintenanceProfile> profiles;
    std::optional<QString> selectedProfileId;
    std::optional<QString> failure;
};

ImportedFile readImportFile(const QString& path) {
    const QString unreadable = QStringLiteral("Не удалось прочитать файл профилей.");
    const QString invalidProfile = QStringLiteral("Файл профилей содержит недопустимый профиль.");
    const std::optional<QByteArray> contents = readCapped(path, kProfileFileCap);
    if (!contents) return {{}, {}, unreadable};
    const nlohmann::json value =
        nlohmann::json::parse(contents->constBegin(), contents->constEnd(), nullptr, false);
    if (value.is_discarded()) return {{}, {}, unreadable};

    // The order matters: indexing a const JSON object by a missing key is undefined, so each
    // contains must precede its [] access.
    const bool supported = value.is_object() && value.contains("format") && value["format"] == exportFormat &&
                           value.contains("version") && value["version"] == 1 && value.contains("profiles") &&
                           value["profiles"].is_array();
    if (!supported) return {{}, {}, QStringLiteral("Формат файла профилей не поддерживается.")};

    ImportedFile imported;
    QSet<QString> ids;
    // Unlike decodeState, the first unfit element ends the import, so a file is taken whole or not
    // at all.
    for (const nlohmann::json& element : value["profiles"]) {
        if (!element.is_object())
            return {{}, {}, QStringLiteral("Файл профилей содержит повреждённые данные.")};
        const auto kind = element.find("kind");
        // The raw text is tested because fromJson would turn a missing or unknown kind into Custom
        // and let it through.
        if (kind == element.end() || *kind != "custom") {
            return {{}, {}, QStringLiteral("Импорт разрешён только для пользовательских профилей.")};
        }
        const std::optional<MaintenanceProfile> profile = MaintenanceProfile::fromJson(element);
        if (!profile) return {{}, {}, unreadable};
        // An id repeated within the file is refused here; one that is already in the store is only
        // skipped later, during the merge.
        if (!profile->validate().isEmpty() || ids.contains(profile->id)) return {{}, {}, invalidProfile};
        if (MaintenanceProfileService::isBuiltInId(profile->id)) return {{}, {}, invalidProfile};
        ids.insert(profile->id);
        imported.profiles.append(*profile);
    }
    const std::optional<std::optional<QString>> selection = readSelection(value);
    if (!selection) return {{}, {}, unreadable};
    imported.selectedProfileId = *selection;
    return imported;
}

bool offersProfile(const QList<MaintenanceProfile>& profiles, const std::optional<QString>& id) {
    return id && std::any_of(profiles.begin(), profiles.end(),
                             [&id](const MaintenanceProfile& profile) { return profile.id == *id; });
}

}  // namespace

MaintenanceProfileStore::MaintenanceProfileStore(WallClock clock) : clock_(std::move(clock)) {}

QString MaintenanceProfileStore::storePath() {
    return AppStorage::dataPath(QStringLiteral("maintenance-profiles.json"));
}

QCoro::Task<MaintenanceProfileStoreState> MaintenanceProfileStore::load() const { co_return readState(); }

QCoro::Task<bool> MaintenanceProfileStore::setAsideDamaged() const {
    // True only when a file was really moved; the other outcomes of the check all give false.
    co_return setAsideDamagedStore(clock_) == DamagedFileCheck::MovedAside;
}

QCoro::Task<bool> MaintenanceProfileStore::save(MaintenanceProfileStoreState state) const {
    QSet<QString> earlierIds;
    // The whole state is checked before the disk is touched, so a refused profile leaves the store
    // file as it was.
    for (const MaintenanceProfile& profile : state.profiles) {
        if (!isStorable(profile, earlierIds)) co_return false;
        earlierIds.insert(profile.id);
    }
    // A damaged file is set aside before the new one takes its place, so its contents are not
    // overwritten. When the check reports Stuck, nothing is written.
    if (setAsideDamagedStore(clock_) == DamagedFileCheck::Stuck) co_return false;
    const nlohmann::ordered_json file = {
        {"version", 1},
        {"selected_profile_id", selectionJson(state.selectedProfileId)},
        {"profiles", profilesJson(state.profiles)},
    };
    co_return saveJsonAtomically(storePath(), file).replaced;
}

QCoro::Task<std::optional<QString>> MaintenanceProfileStore::exportJson() const {
    // Exports what load returns, so profiles skipped on reading are missing from the export too.
    const MaintenanceProfileStoreState state = co_await load();
    const nlohmann::ordered_json file = {
        {"format", exportFormat},
        {"version", 1},
        {"selected_profile_id", selectionJson(state.selectedProfileId)},
        {"profiles", profilesJson(state.profiles)},
    };
    const QString path = exportPath();
    // The folder may not exist yet; mkpath also succeeds when it does.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) co_return std::nullopt;
    if (!writeFileFlushed(path, indentedJson(file))) co_return std::nullopt;
    co_return path;
}

QCoro::Task<MaintenanceProfileImportResult> MaintenanceProfileStore::importJson(QString path) const {
    const QString resolved = resolveUserPath(path);
    if (!QFileInfo(resolved).isFile()) co_return importFailure(QStringLiteral("Файл профилей не найден."));
    const ImportedFile imported = readImportFile(resolved);
    if (imported.failure) co_return importFailure(*imported.failure);

    MaintenanceProfileStoreState merged = co_await load();
    int skipped = 0;
    for (const MaintenanceProfile& profile : imported.profiles) {
        // The stored profile wins over an imported one with the same id. With a and b stored and b
        // and c in the file, c is added, one is skipped and 2 - 1 = 1 is reported as imported.
        if (offersProfile(merged.profiles, profile.id)) {
            ++skipped;
        } else {
            merged.profiles.append(profile);
        }
    }
    // A selection already stored is kept. The file's own one is taken only when it names a profile
    // in that file, so an id found nowhere in its list is ignored.
    if (!merged.selectedProfileId && offersProfile(imported.profiles, imported.selectedProfileId)) {
        merged.selectedProfileId = imported.selectedProfileId;
    }
    // Checks the merged list again as a whole and writes it, even when every imported profile was
    // skipped.
    if (!co_await save(merged)) {
        co_return importFailure(QStringLiteral("Не удалось сохранить импортированные профили."));
    }
    co_return MaintenanceProfileImportResult{true, int(imported.profiles.size()) - skipped, skipped,
                                             std::nullopt};
}

QString MaintenanceProfileStore::exportPath() const {
    // Floored to the whole milliseconds QDateTime takes. The name then uses local time down to the
    // second: 14:07:09 on 5 March 2024 gives 20240305140709.
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(clock_()).time_since_epoch().count();
    const QString digits =
        QDateTime::fromMSecsSinceEpoch(millis).toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    return AppStorage::homeOrTemporaryDirectory() + QStringLiteral("/Downloads/kalvor-cleaner-profiles-") +
           digits + QStringLiteral(".json");
}

/*
 * Lists what an application has on disk, as records that carry both a printable location and the
 * raw path. Candidates come from the bundle and from a fixed table of Library folders, and those
 * that exist become records without size or id. application_residuals then cuts the list to the
 * limit and fills in location, size and id, so the costly folder walks are spent on kept records
 * only.
 */
#include "applications/application_residuals.h"

#include <sys/stat.h>

#include <array>
#include <optional>

#include "applications/bundle_executable.h"
#include "kalvor_posix/home_folder.h"
#include "ravirov_core/directory_size.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

// Each leftover folder is walked this far at most: a huge cache gives a partial size.
constexpr std::uint64_t kLeftoverEntryBudget = 250000;

// Which text of the application forms the file name: its display name or its bundle identifier,
// which is held in product_code.
enum class NamedBy { display_name, bundle_identifier };

// One row of the leftover table below the home folder's Library.
struct LibraryLeftover {
    std::string_view folder;
    NamedBy named_by;
    // Appended to the chosen name as it stands, dot included.
    std::string_view suffix;
    std::string_view category;
    std::string_view risk;
    bool selected_by_default;
    std::string_view reason;
};

// Row order is answer order, and so decides which leftovers survive a small limit. For the
// identifier demo.tool the Preferences row gives Library/Preferences/demo.tool.plist and the
// Caches row Library/Caches/demo.tool.
constexpr std::array<LibraryLeftover, 7> kLibraryLeftovers = {{
    {"Application Support", NamedBy::display_name, "", "Данные приложения", "medium", false,
     "Пользовательские настройки и рабочие данные; проверьте содержимое."},
    {"Caches", NamedBy::bundle_identifier, "", "Кэш", "low", true,
     "Кэш с точным идентификатором приложения."},
    {"Preferences", NamedBy::bundle_identifier, ".plist", "Настройки", "low", true,
     "Файл настроек с точным Bundle ID."},
    {"Saved Application State", NamedBy::bundle_identifier, ".savedState", "Сохранённое состояние", "low",
     true, "Состояние окон удаляемого приложения."},
    {"Containers", NamedBy::bundle_identifier, "", "Контейнер", "medium", false,
     "Песочница может содержать пользовательские документы."},
    {"Logs", NamedBy::display_name, "", "Журналы", "low", true,
     "Локальные диагностические журналы приложения."},
    {"LaunchAgents", NamedBy::bundle_identifier, ".plist", "Фоновая служба", "medium", true,
     "LaunchAgent с точным Bundle ID приложения."},
}};

// The status of the path, links followed; nothing when the system reports none.
std::optional<struct stat> status_of(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status;
}

// Zero for a path whose status cannot be read; a folder is walked within the entry budget, and
// anything else reports its length in bytes.
std::uint64_t size_on_disk(const fs::path& path) {
    const auto status = status_of(path);
    if (!status) return 0;
    if (S_ISDIR(status->st_mode)) return ravirov::bounded_directory_size(path, kLeftoverEntryBudget);
    return static_cast<std::uint64_t>(status->st_size);
}

ApplicationResidualRecord bundle_residual(const InstalledApplicationRecord& application) {
    ApplicationResidualRecord record;
    record.category = "Приложение";
    record.kind = "application";
    record.risk = "low";
    record.selected_by_default = true;
    record.reason = "Пакет приложения будет перемещён в Корзину.";
    // The raw path is kept for the move; the printable location is filled in later by
    // application_residuals.
    record.path = application.bundle_path;
    return record;
}

ApplicationResidualRecord library_residual(const LibraryLeftover& row, fs::path path) {
    ApplicationResidualRecord record;
    record.category = row.category;
    record.kind = "file";
    record.risk = row.risk;
    record.selected_by_default = row.selected_by_default;
    record.reason = row.reason;
    record.path = std::move(path);
    return record;
}

// The leftovers in the home folder's Library that exist, in table order. None
// without a bundle identifier; none for a row whose name is no single safe
// component, so no name reaches Library itself or outside it.
std::vector<ApplicationResidualRecord> library_residuals(const InstalledApplicationRecord& application,
                                                         const fs::path& library) {
    std::vector<ApplicationResidualRecord> found;
    // Trimmed first, so an identifier of blanks counts as empty and surrounding white space does
    // not get into a path.
    const auto identifier = ravirov::trim_white_space(application.product_code);
    const auto name = ravirov::trim_white_space(application.name);
    if (identifier.empty()) return found;
    for (const auto& row : kLibraryLeftovers) {
        const auto component = row.named_by == NamedBy::display_name ? name : identifier;
        if (!safe_bundle_executable_name(component)) continue;
        auto path = library / row.folder / (std::string(component) + std::string(row.suffix));
        if (status_of(path)) found.push_back(library_residual(row, std::move(path)));
    }
    return found;
}

// Every leftover that exists, unmeasured and without ids.
std::vector<ApplicationResidualRecord> existing_residuals(const InstalledApplicationRecord& application) {
    std::vector<ApplicationResidualRecord> found;
    const auto bundle = status_of(application.bundle_path);
    // A bundle path that is gone or is no folder gives no record, yet the Library is still
    // searched.
    if (bundle && S_ISDIR(bundle->st_mode)) found.push_back(bundle_residual(application));
    const auto home = posix::home_folder();
    // Without a home folder the bundle, if found, is the whole result.
    if (!home) return found;
    for (auto& record : library_residuals(application, *home / "Library")) {
        found.push_back(std::move(record));
    }
    return found;
}

}  // namespace

std::string residual_id(std::string_view application_id, std::string_view kind, std::string_view location) {
    // One zero byte; the length has to be given, as the view would otherwise stop before it.
    constexpr std::string_view kZero("\0", 1);
    ravirov::Sha256 digest;
    digest.update("kalvor-application-residual-v1");
    digest.update(kZero);
    digest.update(application_id);
    digest.update(kZero);
    digest.update(kind);
    digest.update(kZero);
    digest.update(location);
    return digest.hex_digest();
}

std::vector<ApplicationResidualRecord> application_residuals(const InstalledApplicationRecord& application,
                                                             std::size_t limit) {
    auto residuals = existing_residuals(application);
    // The bundle, when present, stands first and is the last to be cut: limit 1 keeps it alone,
    // limit 0 gives an empty list.
    if (residuals.size() > limit) residuals.resize(limit);
    for (auto& record : residuals) {
        // The bundle is identified by its install_location, other leftovers by their path as text;
        // residual_id hashes this value, so it has to be set before the id.
        record.location = record.kind == "application" ? application.install_location
                                                       : ravirov::utf8_lossy(record.path.string());
        record.size_bytes = size_on_disk(record.path);
        record.id = residual_id(application.id, record.kind, record.location);
    }
    return residuals;
}

}  // namespace bridge

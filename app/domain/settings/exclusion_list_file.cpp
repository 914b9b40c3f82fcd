#include "domain/settings/exclusion_list_file.h"

#include <QFileInfo>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/atomic_save.h"
#include "platform/capped_read.h"
#include "platform/damaged_file.h"

namespace {

// Tens of thousands of entries; a list beyond this is damaged.
constexpr qint64 kListFileCap = 8 * 1024 * 1024;

// None when the file cannot be read, is above its cap, is no JSON object or
// lacks the array.
std::optional<QStringList> entriesOf(const QString& path, const char* key) {
    const std::optional<QByteArray> contents = readCapped(path, kListFileCap);
    if (!contents) return std::nullopt;
    const nlohmann::json value =
        nlohmann::json::parse(contents->constBegin(), contents->constEnd(), nullptr, false);
    if (!value.is_object()) return std::nullopt;
    const auto array = value.find(key);
    if (array == value.end() || !array->is_array()) return std::nullopt;
    QStringList entries;
    for (const nlohmann::json& entry : *array) {
        if (entry.is_string()) entries.append(QString::fromStdString(entry.get<std::string>()));
    }
    return entries;
}

bool present(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

}  // namespace

ExclusionListFile::ExclusionListFile(QString path, const char* key, WallClock clock)
    : path_(std::move(path)), key_(key), clock_(std::move(clock)) {}

QStringList ExclusionListFile::read() const { return load().entries; }

bool ExclusionListFile::lost() const {
    return present(path_) && !entriesOf(path_, key_) && !entriesOf(path_ + QStringLiteral(".bak"), key_);
}

ExclusionListFile::Contents ExclusionListFile::load() const {
    const QString backup = path_ + QStringLiteral(".bak");
    if (present(path_)) {
        if (std::optional<QStringList> entries = entriesOf(path_, key_)) return {*entries, false};
        return {entriesOf(backup, key_).value_or(QStringList()), true};
    }
    // A save interrupted after moving the file aside left the list in the backup.
    return {entriesOf(backup, key_).value_or(QStringList()), false};
}

bool ExclusionListFile::change(const std::function<void(QStringList&)>& edit) const {
    Contents contents = load();
    // The damaged file may still hold the user's protections; keep it for recovery.
    if (contents.damaged && !moveDamagedAside(path_, clock_)) return false;
    edit(contents.entries);
    std::sort(contents.entries.begin(), contents.entries.end());
    contents.entries.erase(std::unique(contents.entries.begin(), contents.entries.end()),
                           contents.entries.end());

    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString& entry : contents.entries) list.push_back(entry.toStdString());
    return saveJsonAtomically(path_, nlohmann::ordered_json{{"version", 1}, {key_, list}}).replaced;
}

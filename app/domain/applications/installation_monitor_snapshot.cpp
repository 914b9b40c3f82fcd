/*
 * Turns a monitor snapshot into JSON and back and loads it from disk. Reading goes from readFrom()
 * through fromText() to snapshotFrom(), which checks the schema before it takes the time, the
 * applications and, for schema 2 only, the history. Structural damage ends in the one exception
 * built by snapshotInvalid(), while well-formed entries that fail the content checks are dropped.
 * toJson() writes schema 2 whatever was read, so a schema 1 snapshot comes out upgraded.
 */
#include "domain/applications/installation_monitor_snapshot.h"

#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "domain/applications/application_json.h"
#include "domain/applications/application_service_exception.h"
#include "domain/applications/installation_change_detection.h"
#include "domain/journal/activity_log_entry.h"
#include "platform/atomic_save.h"

namespace {

using nlohmann::ordered_json;

constexpr int kWrittenSchema = 2;

ApplicationServiceException snapshotInvalid() {
    return ApplicationServiceException(
        QStringLiteral("installation_monitor_snapshot_invalid"),
        QStringLiteral("История мониторинга повреждена или имеет неизвестный формат. Создайте новую "
                       "исходную точку."));
}

std::string utf8(const QString& text) { return text.toStdString(); }

ordered_json applicationJson(const InstalledApplication& application) {
    // nlohmann takes a list of pairs that each start with a string as an object, and ordered_json
    // keeps the keys in the order given here.
    return {
        {"id", utf8(application.id)},
        {"name", utf8(application.name)},
        {"version", utf8(application.version)},
        {"publisher", utf8(application.publisher)},
        {"install_location", utf8(application.installLocation)},
        {"icon_path", utf8(application.iconPath)},
        {"estimated_size_bytes", application.estimatedSizeBytes},
        {"last_used_at_ms",
         application.lastUsedAtMs ? ordered_json(*application.lastUsedAtMs) : ordered_json()},
        {"installer_type", utf8(application.installerType)},
        {"product_code", utf8(application.productCode)},
        {"can_uninstall", application.canUninstall},
        {"protected", application.isProtected},
    };
}

ordered_json changeJson(const InstallationChange& change) {
    return {
        {"kind", utf8(installationChangeKindName(change.kind))},
        {"application_id", utf8(change.applicationId)},
        {"name", utf8(change.name)},
        {"previous_version", utf8(change.previousVersion)},
        {"current_version", utf8(change.currentVersion)},
        {"detected_at", utf8(formatActivityTimestamp(change.detectedAt))},
    };
}

// A required date and time under KEY.
InstallationMonitorTime timeAt(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    // An absent key, a value that is not a string and, below, a text that does not parse as a time
    // all fail the whole file.
    if (found == object.end() || !found->is_string()) throw snapshotInvalid();
    const std::optional<ActivityTimestamp> time =
        parseActivityTimestamp(QString::fromStdString(found->get<std::string>()));
    if (!time) throw snapshotInvalid();
    return *time;
}

InstallationChange changeFrom(const nlohmann::json& entry) {
    if (!entry.is_object()) throw snapshotInvalid();
    const std::optional<InstallationChangeKind> kind =
        installationChangeKindNamed(application_json::text(entry, "kind"));
    if (!kind) throw snapshotInvalid();
    return {*kind,
            application_json::text(entry, "application_id"),
            application_json::text(entry, "name"),
            application_json::text(entry, "previous_version"),
            application_json::text(entry, "current_version"),
            timeAt(entry, "detected_at")};
}

QList<InstallationChange> historyFrom(const nlohmann::json& document) {
    QList<InstallationChange> changes;
    const auto found = document.find("changes");
    // A missing key means an empty history, but a key that holds something other than an array is
    // damage.
    if (found == document.end()) return changes;
    if (!found->is_array()) throw snapshotInvalid();
    for (const nlohmann::json& entry : *found) {
        // Counts the entries kept, not those read, so dropped ones do not use up the limit. Once
        // it is reached the rest is not looked at, even if malformed.
        if (changes.size() == kInstallationHistoryLimit) break;
        // A broken entry throws here and fails the whole file; one that parses but lacks a full id
        // or a name is just skipped below.
        InstallationChange change = changeFrom(entry);
        if (application_json::isFullId(change.applicationId) && !change.name.isEmpty())
            changes.append(std::move(change));
    }
    return changes;
}

InstallationMonitorSnapshot snapshotFrom(const nlohmann::json& document) {
    if (!document.is_object()) throw snapshotInvalid();
    const auto schema = document.find("schema");
    // Only an integer passes: 2.0 or a quoted 2 is refused like a missing key.
    if (schema == document.end() || !schema->is_number_integer()) throw snapshotInvalid();
    const int version = schema->get<int>();
    if (version != 1 && version != kWrittenSchema) throw snapshotInvalid();
    InstallationMonitorSnapshot snapshot;
    snapshot.createdAt = timeAt(document, "created_at");
    application_json::forEachObject(document, "items", [&snapshot](const nlohmann::json& item) {
        InstalledApplication application = InstalledApplication::fromJson(item);
        if (application.isListable()) snapshot.items.append(std::move(application));
    });
    if (version == kWrittenSchema) snapshot.changes = historyFrom(document);
    return snapshot;
}

}  // namespace

ordered_json InstallationMonitorSnapshot::toJson() const {
    ordered_json applications = ordered_json::array();
    for (const InstalledApplication& application : items)
        applications.push_back(applicationJson(application));
    ordered_json history = ordered_json::array();
    // With the newest changes first, the cut drops the oldest. std::min is needed because first()
    // must not be asked for more than the list holds.
    for (const InstallationChange& change :
         changes.first(std::min(changes.size(), kInstallationHistoryLimit)))
        history.push_back(changeJson(change));
    return {
        {"schema", kWrittenSchema},
        {"created_at", utf8(formatActivityTimestamp(createdAt))},
        {"items", std::move(applications)},
        {"changes", std::move(history)},
    };
}

InstallationMonitorSnapshot InstallationMonitorSnapshot::fromText(const QByteArray& text) {
    // With exceptions off, broken JSON comes back as a discarded value; that is not an object, so
    // snapshotFrom() rejects it at its first test.
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    try {
        return snapshotFrom(document);
    } catch (const MalformedBridgeAnswer&) {
        // A known key of another type.
        throw snapshotInvalid();
    }
}

bool InstallationMonitorSnapshot::existsAt(const QString& path) {
    // readFrom() relies on this, so a snapshot left only as its .bak copy counts as present and is
    // not taken for a first start.
    return QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".bak"));
}

std::optional<InstallationMonitorSnapshot> InstallationMonitorSnapshot::readFrom(const QString& path) {
    if (!existsAt(path)) return std::nullopt;
    // A list of every installed application and 200 changes stays far below this.
    constexpr qint64 kSnapshotFileCap = 8 * 1024 * 1024;
    const std::optional<QByteArray> contents = readAtomicallySaved(path, kSnapshotFileCap);
    // nullopt is kept for a missing file. One that exists but yields no contents throws, so a
    // caller cannot mistake it for a fresh start.
    if (!contents) throw snapshotInvalid();
    return fromText(*contents);
}

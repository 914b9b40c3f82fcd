/*
 * Builds disk, physical-disk and storage-map records from JSON entries and prepares their texts
 * for display. Required keys go through readers that refuse a missing value, while optional ones
 * fall back to a default or stay absent. Mount paths are brought to one form as a volume is read,
 * and isNetworkMount() relies on that. Media and interface words stay raw in the records; the
 * localized functions translate them only when asked.
 */
#include "domain/disks/disk_records.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

namespace {

QString nullableText(const nlohmann::json& entry, std::string_view key, const QString& fallback) {
    return optionalText(entry, key).value_or(fallback);
}

// A missing or null list counts as empty and an entry that is not a string is skipped, but a value
// that is no array at all rejects the answer.
QStringList textEntries(const nlohmann::json& entry, std::string_view key) {
    QStringList texts;
    const auto found = entry.find(key);
    if (found == entry.end() || found->is_null()) return texts;
    if (!found->is_array()) throw MalformedBridgeAnswer(key);
    for (const nlohmann::json& value : *found) {
        if (value.is_string()) texts.append(QString::fromStdString(value.get<std::string>()));
    }
    return texts;
}

// ASCII letters only; QChar::isLetter() would also accept letters that cannot name a drive.
bool isDriveLetter(QChar letter) {
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

}  // namespace

// The values are matched to the members by position, so their order must follow the struct's
// declaration.
DiskItemResult DiskItemResult::fromJson(const nlohmann::json& entry) {
    return {normalizeDiskMount(requiredText(entry, "mount")),
            requiredText(entry, "total"),
            requiredInteger(entry, "total_bytes"),
            requiredText(entry, "available"),
            requiredInteger(entry, "available_bytes"),
            requiredInteger(entry, "used_percent"),
            requiredText(entry, "smart_status")};
}

// Holds for a normalized mount: a raw "\\?\C:\" starts with two backslashes as well and would pass
// for a share.
bool DiskItemResult::isNetworkMount() const { return mount.startsWith(QLatin1String("\\\\")); }

PhysicalDiskItemResult PhysicalDiskItemResult::fromJson(const nlohmann::json& entry) {
    PhysicalDiskItemResult disk;
    // An absent number becomes 0, which looks the same as a disk numbered 0.
    disk.diskNumber = optionalInteger(entry, "disk_number").value_or(0);
    disk.name = requiredText(entry, "name");
    disk.volumes = textEntries(entry, "volumes");
    disk.mediaType = requiredText(entry, "media_type");
    // localizedInterfaceType() recognizes this fallback in lower case and shows it as missing
    // data.
    disk.interfaceType = nullableText(entry, "interface_type", QStringLiteral("Unknown"));
    disk.healthStatus = requiredText(entry, "health_status");
    disk.operationalStatus = requiredText(entry, "operational_status");
    disk.size = requiredText(entry, "size");
    // From here on the optionals are stored as they come, without value_or(), so that an
    // unreported counter stays distinct from a reported 0.
    disk.temperatureCelsius = optionalInteger(entry, "temperature_celsius");
    disk.powerOnHours = optionalInteger(entry, "power_on_hours");
    disk.wearPercent = optionalInteger(entry, "wear_percent");
    disk.totalBytesWritten = optionalInteger(entry, "total_bytes_written");
    disk.totalBytesRead = optionalInteger(entry, "total_bytes_read");
    disk.unsafeShutdowns = optionalInteger(entry, "unsafe_shutdowns");
    disk.powerCycles = optionalInteger(entry, "power_cycles");
    disk.availableSparePercent = optionalInteger(entry, "available_spare_percent");
    disk.spareThresholdPercent = optionalInteger(entry, "spare_threshold_percent");
    disk.criticalWarning = optionalInteger(entry, "critical_warning");
    disk.mediaErrors = optionalInteger(entry, "media_errors");
    disk.errorLogEntries = optionalInteger(entry, "error_log_entries");
    disk.startStopCycles = optionalInteger(entry, "start_stop_cycles");
    disk.loadUnloadCycles = optionalInteger(entry, "load_unload_cycles");
    disk.readErrors = optionalInteger(entry, "read_errors");
    disk.writeErrors = optionalInteger(entry, "write_errors");
    return disk;
}

StorageMapNodeResult StorageMapNodeResult::fromJson(const nlohmann::json& entry) {
    // The id only has to be well formed; the path identifies the node.
    optionalText(entry, "id");
    // Matched by position like the volume above. A missing size or count becomes 0 and a missing
    // name or path stays empty.
    return {nullableText(entry, "name", {}),
            nullableText(entry, "path", {}),
            optionalNumberAsInteger(entry, "size_bytes").value_or(0),
            optionalNumberAsInteger(entry, "item_count").value_or(0),
            optionalBool(entry, "is_directory", false),
            optionalBool(entry, "partial", false)};
}

QString normalizeDiskMount(const QString& mount) {
    QString text = mount.trimmed();
    // Must be tested before the shorter prefix, which matches these paths too and would leave
    // "UNC\srv\share". Cutting 8 characters and putting two backslashes back turns
    // "\\?\UNC\srv\share" into "\\srv\share".
    if (text.startsWith(QLatin1String("\\\\?\\UNC\\"), Qt::CaseInsensitive)) {
        text = QStringLiteral("\\\\") + text.mid(8);
    } else if (text.startsWith(QLatin1String("\\\\?\\"))) {
        text = text.mid(4);
    }
    // Needs a separator after the colon: "c:/Data" becomes "C:\Data", while a bare "c:" is
    // returned as it is. So are other paths, such as "/Volumes/Data", whose slashes must stay.
    if (text.size() >= 3 && isDriveLetter(text[0]) && text[1] == ':' && (text[2] == '/' || text[2] == '\\')) {
        QString rest = text.mid(2);
        rest.replace('/', '\\');
        return text[0].toUpper() + QStringLiteral(":") + rest;
    }
    return text;
}

// Compares in lower case, so "SSD" and "ssd" show alike; a word not listed here is returned in its
// own spelling.
QString localizedMediaType(const QString& mediaType) {
    const QString word = mediaType.toLower();
    if (word == QLatin1String("ssd")) return QStringLiteral("SSD");
    if (word == QLatin1String("hdd")) return QStringLiteral("HDD");
    if (word == QLatin1String("nvme")) return QStringLiteral("NVMe");
    if (word.isEmpty() || word == QLatin1String("generic") || word == QLatin1String("unknown")) {
        return QStringLiteral("Тип не определён");
    }
    return mediaType;
}

QString localizedInterfaceType(const QString& interfaceType) {
    const QString word = interfaceType.toLower();
    if (word == QLatin1String("nvme")) return QStringLiteral("NVMe");
    if (word == QLatin1String("usb")) return QStringLiteral("USB");
    if (word == QLatin1String("sata")) return QStringLiteral("SATA");
    if (word == QLatin1String("pcie")) return QStringLiteral("PCIe");
    if (word.isEmpty() || word == QLatin1String("generic") || word == QLatin1String("unknown")) {
        return QStringLiteral("Нет данных");
    }
    return interfaceType;
}

/*
 * Serializes disk readings into a JSON report and writes it to a file with a time stamp in its
 * name. text() assembles the document from the volume and disk objects, path() chooses the folder
 * and name, and write() joins the two for one moment. The ordered JSON type keeps keys as
 * inserted, so the order of the initializers below is the order in the file. Nothing is kept
 * between calls.
 */
#include "domain/disks/disk_report.h"

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/app_storage.h"
#include "platform/flushed_file.h"
#include "platform/json_text.h"

namespace DiskReport {

namespace {

using nlohmann::ordered_json;

// Both branches have to be JSON values for the conditional to compile. An absent counter becomes
// null rather than 0, so a reader can tell the two apart.
ordered_json optionalNumber(const std::optional<qint64>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

std::string utf8(const QString& text) { return text.toStdString(); }

ordered_json volumeJson(const DiskItemResult& volume) {
    return {{"mount", utf8(volume.mount)},
            {"total_bytes", volume.totalBytes},
            {"available_bytes", volume.availableBytes},
            {"used_percent", volume.usedPercent},
            {"smart_status", utf8(volume.smartStatus)}};
}

ordered_json diskJson(const PhysicalDiskItemResult& disk) {
    // Starts as an explicit array because a default JSON value is null: a disk without volumes
    // then gives [] and not null.
    ordered_json volumes = ordered_json::array();
    for (const QString& volume : disk.volumes) volumes.push_back(utf8(volume));
    // Each inner pair begins with a string, which makes the library build an object from this
    // list. A key added in the middle shifts the later ones in the written file.
    return {{"disk_number", disk.diskNumber},
            {"name", utf8(disk.name)},
            {"volumes", volumes},
            {"media_type", utf8(disk.mediaType)},
            {"interface_type", utf8(disk.interfaceType)},
            {"health_status", utf8(disk.healthStatus)},
            {"operational_status", utf8(disk.operationalStatus)},
            {"size", utf8(disk.size)},
            {"temperature_celsius", optionalNumber(disk.temperatureCelsius)},
            {"power_on_hours", optionalNumber(disk.powerOnHours)},
            {"wear_percent", optionalNumber(disk.wearPercent)},
            {"total_bytes_written", optionalNumber(disk.totalBytesWritten)},
            {"total_bytes_read", optionalNumber(disk.totalBytesRead)},
            {"unsafe_shutdowns", optionalNumber(disk.unsafeShutdowns)},
            {"power_cycles", optionalNumber(disk.powerCycles)},
            {"available_spare_percent", optionalNumber(disk.availableSparePercent)},
            {"spare_threshold_percent", optionalNumber(disk.spareThresholdPercent)},
            {"critical_warning", optionalNumber(disk.criticalWarning)},
            {"media_errors", optionalNumber(disk.mediaErrors)},
            {"error_log_entries", optionalNumber(disk.errorLogEntries)},
            {"start_stop_cycles", optionalNumber(disk.startStopCycles)},
            {"load_unload_cycles", optionalNumber(disk.loadUnloadCycles)},
            {"read_errors", optionalNumber(disk.readErrors)},
            {"write_errors", optionalNumber(disk.writeErrors)}};
}

// Drops whatever the clock measures below a microsecond; the time in the document and the one in
// the file name both start from this value.
qint64 microsecondsOf(std::chrono::system_clock::time_point moment) {
    return std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch()).count();
}

QString utcStamp(std::chrono::system_clock::time_point moment) {
    const qint64 microseconds = microsecondsOf(moment);
    QString stamp = QDateTime::fromMSecsSinceEpoch(microseconds / 1000, Qt::UTC)
                        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // QDateTime holds milliseconds, so the remaining microseconds are appended as three padded
    // digits, and left off when they are 0. 1,007 microseconds after the epoch end in
    // "00.001007Z", while 1,000 end in "00.001Z".
    if (const qint64 rest = microseconds % 1000; rest != 0)
        stamp += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    return stamp + QLatin1Char('Z');
}

}  // namespace

QByteArray text(const QList<DiskItemResult>& volumes, const QList<PhysicalDiskItemResult>& disks,
                std::chrono::system_clock::time_point moment) {
    // Arrays from the start, so that empty readings are written as [] here too.
    ordered_json volumeList = ordered_json::array();
    for (const DiskItemResult& volume : volumes) volumeList.push_back(volumeJson(volume));
    ordered_json diskList = ordered_json::array();
    for (const PhysicalDiskItemResult& disk : disks) diskList.push_back(diskJson(disk));
    // The time here is UTC, while path() uses local time, so the two can differ by the zone's
    // offset, even in the date.
    const ordered_json report = {{"format", "kalvor-cleaner-disk-report-v1"},
                                 {"created_at", utf8(utcStamp(moment))},
                                 {"platform", "macos"},
                                 {"volumes", volumeList},
                                 {"physical_disks", diskList}};
    return indentedJson(report);
}

QString path(std::chrono::system_clock::time_point moment) {
    const QString base = AppStorage::homeOrTemporaryDirectory();
    const QString downloads = base + QStringLiteral("/Downloads");
    // Downloads is only looked for, not created; a plain file of that name does not count as the
    // folder.
    const QString folder = QFileInfo(downloads).isDir() ? downloads : base;
    // The name is precise to the second, so two reports within one second share a path.
    const QString stamp = QDateTime::fromMSecsSinceEpoch(microsecondsOf(moment) / 1000)
                              .toLocalTime()
                              .toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return folder + QStringLiteral("/Kalvor-Ravirov-disk-report-") + stamp + QStringLiteral(".json");
}

// The same MOMENT goes into the name and the document, so both tell one instant. The path is
// worked out once and serves as the target, the error's prefix and the result.
QString write(const QList<DiskItemResult>& volumes, const QList<PhysicalDiskItemResult>& disks,
              std::chrono::system_clock::time_point moment) {
    const QString target = path(moment);
    if (!writeFileFlushed(target, text(volumes, disks, moment))) {
        throw std::runtime_error(target.toStdString() + ": " + std::strerror(errno));
    }
    return target;
}

}  // namespace DiskReport

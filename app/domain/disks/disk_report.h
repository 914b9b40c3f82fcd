#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

#include "domain/disks/disk_records.h"

// The disk report: the current volume and physical-disk readings as one JSON
// document, "kalvor-cleaner-disk-report-v1".
namespace DiskReport {

// The document's text: two-space indent, keys in their fixed order, every
// counter present (null when the controller did not report it).
QByteArray text(const QList<DiskItemResult>& volumes, const QList<PhysicalDiskItemResult>& disks,
                std::chrono::system_clock::time_point moment);

// Where a report made at MOMENT goes: Downloads in the home folder (the
// temporary folder without a home) when it exists, else the home folder.
QString path(std::chrono::system_clock::time_point moment);

// Writes the report, replacing an earlier one of the same second, and gives
// its path. Throws std::runtime_error with the reason when it cannot.
QString write(const QList<DiskItemResult>& volumes, const QList<PhysicalDiskItemResult>& disks,
              std::chrono::system_clock::time_point moment);

}  // namespace DiskReport

/*
 * Gives tests a saved disk history to start from, written as JSON to the path that
 * DiskHistoryService names, so it has to be called before the history is read.
 */
#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>

#include "domain/disks/disk_history_service.h"
#include "temporary_home.h"

inline constexpr qint64 kGiB = 1024LL * 1024 * 1024;
inline constexpr qint64 kMiB = 1024LL * 1024;

// Three snapshots at 10:00Z: / of 100 GiB with 50, 49 and 49.5 GiB free; largest
// paths on the first and the last day only.
inline void writeThreeDayHistory() {
    using nlohmann::ordered_json;
    const auto volume = [](qint64 available) {
        return ordered_json::array(
            {{{"mount", "/"}, {"total_bytes", 100 * kGiB}, {"available_bytes", available}}});
    };
    // The gaps are seven days and one day. Free space falls by 1 GiB and then regains 0.5 GiB,
    // while over the whole span VMs grows from 1 to 3 GiB and new.iso appears.
    const ordered_json snapshots = ordered_json::array(
        {{{"timestamp", "2025-04-01T10:00:00.000Z"},
          {"volumes", volume(50 * kGiB)},
          {"largest_paths", {{{"path", "/Users/a/VMs"}, {"size_bytes", kGiB}, {"is_directory", true}}}}},
         {{"timestamp", "2025-04-08T10:00:00.000Z"}, {"volumes", volume(49 * kGiB)}},
         {{"timestamp", "2025-04-09T10:00:00.000Z"},
          {"volumes", volume(49 * kGiB + 512 * kMiB)},
          {"largest_paths",
           {{{"path", "/Users/a/VMs"}, {"size_bytes", 3 * kGiB}, {"is_directory", true}},
            {{"path", "/Users/a/new.iso"}, {"size_bytes", kGiB}, {"is_directory", false}}}}}});
    writeTestFile(DiskHistoryService::historyPath(),
                  QByteArray::fromStdString(ordered_json{{"snapshots", snapshots}}.dump()));
}

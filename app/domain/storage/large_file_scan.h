#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <nlohmann/json_fwd.hpp>

// One progress line of a large-file scan.
struct LargeFileScanProgress {
    QString currentRoot;
    qint64 rootIndex = 0;
    qint64 rootsTotal = 0;
    qint64 entriesScanned = 0;

    // Lenient: a missing or wrongly typed key keeps its default; numbers are
    // truncated to integers.
    static LargeFileScanProgress fromJson(const nlohmann::json& progress);

    bool operator==(const LargeFileScanProgress&) const = default;
};

using LargeFileScanProgressCallback = std::function<void(const LargeFileScanProgress&)>;

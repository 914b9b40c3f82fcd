/*
 * Turns a JSON progress object into a LargeFileScanProgress. Anything other than an object gives
 * the default record, and each field is read on its own, so one bad value leaves the others
 * intact.
 */
#include "domain/storage/large_file_scan.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

qint64 truncatedNumber(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return 0;
    if (found->is_number_integer()) return found->get<qint64>();
    // Truncation goes toward zero: 12.9 gives 12 and -3.7 gives -3. As a double the largest qint64
    // rounds up to 2^63, so the range check below compares strictly; casting 2^63 itself would be
    // undefined.
    const double value = std::trunc(found->get<double>());
    // Out-of-range reals have no integer form; a progress counter is never that large.
    const bool representable =
        std::isfinite(value) && std::fabs(value) < double(std::numeric_limits<qint64>::max());
    return representable ? qint64(value) : 0;
}

}  // namespace

LargeFileScanProgress LargeFileScanProgress::fromJson(const nlohmann::json& progress) {
    LargeFileScanProgress record;
    if (!progress.is_object()) return record;
    const auto root = progress.find("current_root");
    if (root != progress.end() && root->is_string()) {
        record.currentRoot = QString::fromStdString(root->get<std::string>());
    }
    record.rootIndex = truncatedNumber(progress, "root_index");
    record.rootsTotal = truncatedNumber(progress, "roots_total");
    record.entriesScanned = truncatedNumber(progress, "entries_scanned");
    return record;
}

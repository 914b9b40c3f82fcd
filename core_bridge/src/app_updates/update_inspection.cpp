/*
 * Collects what the disk and the signing tools say about installed applications, without using the
 * network itself. One inspection reads the property list, looks for receipts, has the signature
 * examined and derives the source hints from those findings. The batch form gives each record a
 * thread and a slot of its own, so workers write to separate results without a lock, and walking
 * the slots in order restores the order of the records.
 */
#include "app_updates/update_inspection.h"

#include <sys/resource.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "app_updates/catalog.h"
#include "app_updates/classify.h"
#include "app_updates/private_directory.h"
#include "applications/application_signature.h"
#include "applications/property_list.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge::macos {
namespace fs = std::filesystem;
using app_updates::AppUpdateInspection;
using app_updates::Architecture;

namespace {

// Only the text is folded, so the needle must already be lower case: "ARM64" contains "arm64", but
// a needle of "ARM64" would not be found.
bool contains_folded(std::string_view text, std::string_view needle) {
    std::string folded(text);
    for (auto& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded.find(needle) != std::string::npos;
}

// Both sides are resolved before they are compared, so a bundle reached through a link into the
// Caskroom counts as inside it. A bundle that cannot be resolved counts as outside, while
// weakly_canonical accepts a Caskroom folder that does not exist.
bool inside_caskroom(const fs::path& bundle) {
    std::error_code error;
    const auto resolved = fs::canonical(bundle, error);
    if (error) return false;
    for (const auto* caskroom : {"/opt/homebrew/Caskroom", "/usr/local/Caskroom"}) {
        if (app_updates::lies_inside(resolved, fs::weakly_canonical(system_path(caskroom), error)))
            return true;
    }
    return false;
}

bool file_exists_following_links(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Five hundred workers each holding two pipes pass the usual soft limit of
// 1024 descriptors; a pipe that cannot be made would show its application as
// unsigned only because its tools never ran.
void allow_all_descriptors() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// One worker's result: the inspection, or nothing when it failed.
struct Slot {
    std::optional<AppUpdateInspection> inspection;
    std::thread worker;
};

void inspect_into(const InstalledApplicationRecord& record, Slot& slot) {
    // An exception that left a thread's function would end the whole process through
    // std::terminate.
    try {
        ToolRuns tools;
        slot.inspection = app_update_inspection(record, tools);
    } catch (const std::exception&) {
        // A worker that fails leaves only its own application out of the list.
        slot.inspection.reset();
    }
}

}  // namespace

AppUpdateInspection app_update_inspection(const InstalledApplicationRecord& record, ToolRuns& tools) {
    const fs::path& bundle = record.bundle_path;
    const auto plist = PropertyList::read(info_plist_path(bundle));
    AppUpdateInspection inspection;
    inspection.id = record.id;
    inspection.name = record.name;
    inspection.bundle_id = record.product_code;
    inspection.installed_version = record.version;
    inspection.installed_path = record.install_location;
    const auto feed = plist.value("SUFeedURL").value_or("");
    // A feed that is not https is left empty, so the classification below treats the application
    // as having none.
    if (app_updates::is_https_url(feed)) inspection.sparkle_feed_url = feed;
    inspection.sparkle_public_ed_key = plist.value("SUPublicEDKey").value_or("");
    inspection.app_store_receipt =
        file_exists_following_links(bundle / "Contents" / "_MASReceipt" / "receipt");
    inspection.homebrew_cask_receipt = inside_caskroom(bundle);
    const auto signature = app_bundle_signature(bundle, false, tools);
    inspection.publisher = signature.authority;
    inspection.team_id = signature.team_identifier;
    inspection.code_signature_valid = signature.signature_valid;
    inspection.notarized = signature.assessment_accepted;
    // The hints are derived from the receipts and the feed, so those fields must be set before
    // this call.
    std::tie(inspection.source_hint, inspection.backend_hint) = app_updates::classify_source(
        inspection.app_store_receipt, inspection.sparkle_feed_url, inspection.homebrew_cask_receipt);
    inspection.architecture = parse_macos_architecture(signature.architecture);
    return inspection;
}

std::vector<AppUpdateInspection> app_update_inspections(
    const std::vector<InstalledApplicationRecord>& records) {
    if (records.empty()) return {};
    // The descriptor limit belongs to the whole process, so it is dealt with once, before the
    // first worker opens a pipe.
    allow_all_descriptors();
    // The slots get their final number up front because the workers hold references to them;
    // growing the vector later would move them.
    std::vector<Slot> slots(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        try {
            // std::thread copies its arguments unless they are wrapped, and the worker must write
            // into this very slot. The references stay valid because the workers are joined before
            // the function returns.
            slots[i].worker = std::thread(inspect_into, std::cref(records[i]), std::ref(slots[i]));
        } catch (const std::system_error&) {
            // The system refused another thread: this one inspects it instead.
            inspect_into(records[i], slots[i]);
        }
    }
    std::vector<AppUpdateInspection> inspections;
    for (auto& slot : slots) {
        // A slot that was inspected on the calling thread has no worker to join.
        if (slot.worker.joinable()) slot.worker.join();
        if (slot.inspection) inspections.push_back(std::move(*slot.inspection));
    }
    return inspections;
}

Architecture parse_macos_architecture(std::string_view lipo_info) {
    const bool arm = contains_folded(lipo_info, "arm64");
    const bool intel = contains_folded(lipo_info, "x86_64");
    // Both names are tested before either alone, so "x86_64 arm64" is universal and not arm64.
    if (arm && intel) return Architecture::universal;
    if (arm) return Architecture::arm64;
    if (intel) return Architecture::x86_64;
    return Architecture::unknown;
}

std::string current_macos_version() {
    const auto output = command_output(PreparedCommand{system_path("/usr/bin/sw_vers"), {"-productVersion"}});
    // A tool that did not run, ended with an error or printed invalid UTF-8 gives "0". Otherwise
    // the line break is trimmed, so "14.5" and a newline become "14.5".
    if (!output || output->wait_status != 0 || !ravirov::is_valid_utf8(output->out)) return "0";
    const auto version = ravirov::trim_white_space(output->out);
    return version.empty() ? "0" : std::string(version);
}

}  // namespace bridge::macos

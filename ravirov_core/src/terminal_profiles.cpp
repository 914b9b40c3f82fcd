#include "ravirov_core/terminal_profiles.h"

#include <string_view>

#include "ravirov_core/sha256.h"

namespace ravirov {

std::vector<std::filesystem::path> terminal_profile_set() { return {}; }

TerminalProfileCleanupSnapshot terminal_profile_cleanup_snapshot() {
    TerminalProfileCleanupSnapshot snapshot;
    // Every profile of the set would add its summary here; the set is empty on this platform.
    snapshot.digest = terminal_profile_inventory_digest(snapshot.summaries);
    return snapshot;
}

std::string terminal_profile_inventory_digest(const std::vector<TerminalProfileSummary>& summaries) {
    using namespace std::string_view_literals;
    Sha256 digest;
    digest.update("kalvor-terminal-profile-inventory-v1\0"sv);
    for (const auto& summary : summaries) {
        digest.update(summary.id);
        digest.update("\0"sv);
    }
    return digest.hex_digest();
}

}  // namespace ravirov

/*
 * Translates the outcome of a reveal into an optional error code, where an empty result means
 * success and anything not matched earlier becomes the open failure.
 */
#include "backups/backup_reveal.h"

#include "platform/reveal_item.h"

namespace bridge {

std::optional<std::string> reveal_backup_candidate(const std::filesystem::path& path) {
    switch (reveal_item(path)) {
        case RevealOutcome::shown:
            return std::nullopt;
        case RevealOutcome::not_revealable:
            return "backup_location_changed";
        case RevealOutcome::open_failed:
            break;
    }
    return "backup_location_open_failed";
}

}  // namespace bridge

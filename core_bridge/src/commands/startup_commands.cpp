/*
 * Lists startup entries, adds, removes, switches or reveals one, and sets automation. Commands
 * that act on an existing entry look its identifier up in a fresh listing first, so an outdated
 * one is refused before anything changes. Adding and removing answer with a new listing, while
 * switching an entry lists again to confirm that the requested state was reached. Failure codes
 * come from the startup layer and are paired here with a fixed message.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "answers/startup_answers.h"
#include "commands/commands.h"
#include "startup/automation.h"
#include "startup/startup_changes.h"
#include "startup/startup_items.h"
#include "startup/user_startup_agent.h"

namespace bridge {
namespace {

constexpr std::string_view kChangeFailed = "Unable to change the startup entry";
constexpr std::string_view kRemoveFailed = "Unable to remove the startup entry";
constexpr std::string_view kRevealFailed = "Unable to open startup entry location";
constexpr std::string_view kAddFailed = "Unable to add the startup entry";
constexpr std::string_view kPickerFailed = "Unable to open the file picker";
constexpr std::string_view kAutomationFailed = "Unable to change automation";

Checked<std::string> required_startup_id(const Request& request) {
    return required_option(requested_id(request.args), "missing_startup_id",
                           "A startup identifier is required");
}

// Exactly 64 hexadecimal digits in either case; the size test also rejects empty text, for which
// all_of alone would be true.
bool well_formed_startup_id(const std::string& id) {
    return id.size() == 64 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Uses the lookup limit and not the request's, so the listing after a change may differ in length
// from the one arm_startup gave.
Answer fresh_startup_answer() { return startup_answer(startup_items(kStartupLookupLimit)); }

// The common start of every change: the entry the id names in a fresh
// listing, when it is still there and may be changed.
Checked<StartupItem> chosen_startup_item(const Request& request) {
    auto id = required_startup_id(request);
    if (!id) return id.error();
    // A malformed identifier is told apart from one that is merely outdated, and it is refused
    // before the entries are listed.
    if (!well_formed_startup_id(*id)) {
        return ErrorAnswer{"invalid_startup_id", "The startup identifier is malformed"};
    }
    const auto items = startup_items(kStartupLookupLimit);
    const auto* item = find_startup_item(items, *id);
    if (item == nullptr) {
        return ErrorAnswer{"startup_entry_changed", "The startup entry changed; refresh and try again"};
    }
    if (!item->mutable_entry) {
        return ErrorAnswer{"startup_entry_protected", "The startup entry requires administrator privileges"};
    }
    // The entry is returned by value because the listing it was found in ends with this call.
    return *item;
}

// The entry of the same identity in the requested state, found in a fresh listing.
Answer confirmed_state(const std::string& identity, bool enabled) {
    for (const auto& item : startup_items(kStartupLookupLimit)) {
        // Matching goes by the identity of the path and not by the item's id, and the answer takes
        // the id from the new listing. When an entry is being disabled, an entry with the same
        // identity that is still enabled does not count, and the loop goes on.
        if (item.enabled == enabled && startup_identity(item.path) == identity) {
            return startup_mutation_answer(item.id, item.enabled);
        }
    }
    return ErrorAnswer{"startup_state_not_confirmed", "The startup entry did not reach the requested state"};
}

}  // namespace

Answer arm_startup(const Request& request) { return startup_answer(startup_items(request.limit)); }

Answer arm_pick_startup_file(const Request&) {
    // Picking only returns the chosen path; adding it takes a separate request to arm_add_startup.
    const auto picked = pick_user_startup_target();
    if (const auto* code = std::get_if<std::string>(&picked))
        return ErrorAnswer{*code, std::string(kPickerFailed)};
    return startup_pick_answer(std::get<PickedStartupTarget>(picked).path);
}

Answer arm_add_startup(const Request& request) {
    const auto path =
        required_option(requested_path(request.args), "missing_startup_path", "A startup path is required");
    if (!path) return path.error();
    // The length is counted in bytes, and a path of exactly kStartupPathLimit still passes.
    if (path->size() > kStartupPathLimit)
        return ErrorAnswer{"invalid_startup_path", "The startup path is too long"};
    if (auto code = add_user_startup_entry(*path)) return ErrorAnswer{*code, std::string(kAddFailed)};
    return fresh_startup_answer();
}

Answer arm_remove_startup(const Request& request) {
    const auto item = chosen_startup_item(request);
    if (!item) return item.error();
    if (auto code = delete_startup_entry(item->path)) return ErrorAnswer{*code, std::string(kRemoveFailed)};
    return fresh_startup_answer();
}

Answer arm_set_startup(const Request& request) {
    // Looked at early only to fix the order of errors: a missing id is reported before a missing
    // enabled value. The form of the id and the entry itself are checked in chosen_startup_item.
    if (auto id = required_startup_id(request); !id) return id.error();
    const auto enabled = required_enabled(request.args);
    if (!enabled) return enabled.error();
    const auto item = chosen_startup_item(request);
    if (!item) return item.error();
    // Taken from the path as listed before the change, so the entry can be recognised in the
    // listing made afterwards.
    const auto identity = startup_identity(item->path);
    // An entry already in the requested state is not written again, but it still goes through the
    // confirmation below, so repeating a request succeeds while the entry stays listed that way.
    if (*enabled != item->enabled) {
        if (auto code = set_startup_enabled(item->path, *enabled)) {
            return ErrorAnswer{*code, std::string(kChangeFailed)};
        }
    }
    return confirmed_state(identity, *enabled);
}

Answer arm_open_startup_location(const Request& request) {
    // The shared lookup also refuses entries that may not be changed, so a protected entry cannot
    // be revealed through this command either.
    const auto item = chosen_startup_item(request);
    if (!item) return item.error();
    if (auto code = reveal_startup_entry(item->path)) return ErrorAnswer{*code, std::string(kRevealFailed)};
    return startup_mutation_answer(item->id, item->enabled);
}

Answer arm_set_automation(const Request& request) {
    const auto kind =
        required_option(requested_kind(request.args), "missing_kind", "An automation kind is required");
    if (!kind) return kind.error();
    const auto enabled = required_enabled(request.args);
    if (!enabled) return enabled.error();
    if (auto code = set_automation(*kind, *enabled))
        return ErrorAnswer{*code, std::string(kAutomationFailed)};
    // The answer repeats the requested kind and state once set_automation gives no error code;
    // unlike arm_set_startup, nothing is read back here.
    return automation_answer(*kind, *enabled);
}

}  // namespace bridge

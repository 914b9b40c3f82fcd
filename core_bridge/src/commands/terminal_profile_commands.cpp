/*
 * Answers two requests: list the terminal profiles and what can be cleaned in them, and carry out
 * a cleanup that was confirmed earlier. The cleanup reads the digest first, then the profile
 * indices and the destination, and hands all three with a newly read profile set to the core
 * library. What comes back is either a finished run, turned into an answer, or an error value,
 * which cleanup_error maps to a code and message.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "answers/terminal_profile_answers.h"
#include "commands/commands.h"
#include "platform/permanent_removal.h"
#include "platform/trash_mover.h"
#include "ravirov_core/terminal_profiles.h"

namespace bridge {
namespace {

// The remover of the destination; none for a destination the bridge does not know,
// which the cleanup refuses only once the selection was found to hold something.
ravirov::ItemRemover destination_remover(const Request& request) {
    // A request that names no destination gets the Trash, so permanent removal has to be asked for
    // by name.
    const auto destination = requested_destination(request.args).value_or("trash");
    if (destination == "trash") return move_to_trash_at;
    if (destination == "permanent") return remove_permanently_at;
    return nullptr;
}

// Several core errors share one answer code, so only the message tells them apart:
// inventory_changed and plan_changed both give plan_changed.
ErrorAnswer cleanup_error(ravirov::TerminalProfileCleanupError error) {
    using Error = ravirov::TerminalProfileCleanupError;
    switch (error) {
        case Error::inventory_changed:
            return {"plan_changed",
                    "The terminal profile inventory changed after preview; scan and confirm a new plan"};
        // An index outside the profile list is answered with the same code as a selection with
        // nothing to clean.
        case Error::profile_index_beyond:
            return {"terminal_profiles_selection_empty", "Выберите хотя бы один профиль из свежего списка"};
        case Error::nothing_to_clean:
            return {"terminal_profiles_selection_empty",
                    "В выбранных профилях нет безопасных данных для очистки"};
        case Error::invalid_destination:
            return {"invalid_destination", "Cleanup destination must be trash or permanent"};
        case Error::rule_mismatch:
            return {"rule_mismatch", "The terminal profile plan is invalid"};
        case Error::invalid_digest:
            return {"invalid_digest", "The confirmation digest is malformed"};
        case Error::plan_changed:
            break;
    }
    // The switch has no default, and plan_changed leaves it by break to end here, so the function
    // returns an answer for a value outside the listed cases too.
    return {"plan_changed", "Terminal profile data changed after preview; scan and confirm a new plan"};
}

}  // namespace

Answer arm_terminal_profile_inventory(const Request&) {
    // The snapshot is taken with no selection, since this request carries no profile indices.
    return terminal_profile_inventory_answer(
        ravirov::terminal_profile_cleanup_snapshot(ravirov::terminal_profile_set(), std::nullopt));
}

Answer arm_execute_terminal_profile_cleanup(const Request& request) {
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    if (!digest) return digest.error();
    auto requested = requested_profile_indices(request.args);
    if (auto* error = std::get_if<ProfileIndexError>(&requested)) {
        return ErrorAnswer{"invalid_profile_selection", error->message};
    }
    // Stays empty unless the request gave a list, so the core can tell "no selection made" from a
    // selection that is an empty list.
    std::optional<std::vector<std::uint64_t>> indices;
    if (auto* selected = std::get_if<std::vector<std::uint64_t>>(&requested)) indices = std::move(*selected);

    auto outcome = ravirov::execute_terminal_profile_cleanup(ravirov::terminal_profile_set(), *digest,
                                                             indices, destination_remover(request));
    if (auto* error = std::get_if<ravirov::TerminalProfileCleanupError>(&outcome))
        return cleanup_error(*error);
    return terminal_profile_execution_answer(std::get<ravirov::TerminalProfileCleanupRun>(outcome));
}

}  // namespace bridge

#include <nlohmann/json.hpp>
#include <string>

#include "answers/server_cache_answers.h"
#include "commands/commands.h"
#include "ravirov_core/sha256.h"

namespace bridge {
namespace {

// This platform runs no accounting-software server services, so every plan is
// the empty one and its digest covers the tag alone.
std::string empty_server_cache_digest() {
    using namespace std::string_view_literals;
    return ravirov::sha256_hex("kalvor-onec-server-cache-v1\0"sv);
}

}  // namespace

Answer arm_onec_server_cache_inventory(const Request&) { return server_cache_inventory_answer(); }

Answer arm_onec_server_cache_plan(const Request&) {
    return empty_server_cache_plan_answer(empty_server_cache_digest());
}

Answer arm_execute_onec_server_cache(const Request& request) {
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    if (!digest) return digest.error();
    // Nothing here can match a confirmed plan: there are no services to clean.
    return ErrorAnswer{"onec_server_cache_plan_changed",
                       "1C server cache changed; scan and confirm a new plan"};
}

}  // namespace bridge

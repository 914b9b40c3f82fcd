#include "commands/commands.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

void arm_disks(const Request& request) { emit_not_implemented(request.word); }

void arm_physical_disks(const Request& request) { emit_not_implemented(request.word); }

void arm_storage_map(const Request& request) {
    auto scope = requested_scope(request.args).value_or("home");
    (void)scope;
    emit_not_implemented(request.word);
}

void arm_connected_storages(const Request& request) { emit_not_implemented(request.word); }

ravirov::CleanupRule connected_storage_rule(const ravirov::CleanupRule& rule,
                                            const std::vector<std::string>& storage_ids) {
    if (rule.id != "downloads_large_files_network" || storage_ids.empty()) return rule;
    emit_not_implemented("connected-storages");
}

}  // namespace bridge

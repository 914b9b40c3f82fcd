#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {

void arm_system_monitor(const Request& request) { emit_not_implemented(request.word); }

void arm_empty_trash(const Request& request) { emit_not_implemented(request.word); }

void arm_linux_capabilities(const Request& request) { emit_not_implemented(request.word); }

void arm_linux_environment(const Request& request) { emit_not_implemented(request.word); }

void arm_foreground_application(const Request&) {
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["source"] = "core";
    answer["status"] = "unsupported";
    answer["window_title"] = "";
    answer["process_path"] = "";
    answer["process_id"] = 0;
    answer["application"] = nullptr;
    emit(answer);
}

}  // namespace bridge

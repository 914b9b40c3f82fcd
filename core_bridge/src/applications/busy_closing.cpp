/*
 * Asks the chosen processes of an application to end and tallies the outcome. The processes are
 * listed afresh through application_busy_objects and matched against the caller's ids, so a
 * process id is signalled when it still belongs to a listed record. `closed` therefore counts
 * delivered requests, not processes that are gone.
 */
#include "applications/busy_closing.h"

#include <sys/wait.h>

#include <set>

#include "platform/command_runner.h"
#include "platform/os_error.h"
#include "platform/system_path.h"

namespace bridge {
namespace {

// How the terminate tool ended, as the message after ": код " shows it.
std::string ending_text(int wait_status) {
    // A raw wait status packs both cases: 256 reads as "exit status: 1", 9 as "signal: 9".
    if (WIFSIGNALED(wait_status)) return "signal: " + std::to_string(WTERMSIG(wait_status));
    return "exit status: " + std::to_string(WEXITSTATUS(wait_status));
}

// Nothing when the request was delivered; the message otherwise.
std::optional<std::string> terminate(const ApplicationBusyRecord& record) {
    const auto run = command_outcome({system_path("/bin/kill"), {"-TERM", std::to_string(*record.pid)}});
    if (const auto* error = std::get_if<int>(&run)) return record.name + ": " + os_error_text(*error);
    const auto wait_status = std::get<CommandOutput>(run).wait_status;
    if (wait_status == 0) return std::nullopt;
    return record.name + ": код " + ending_text(wait_status);
}

}  // namespace

ApplicationBusyCloseSummary close_application_busy_objects(const InstalledApplicationRecord& application,
                                                           const std::vector<std::string>& busy_ids) {
    const std::set<std::string> selected(busy_ids.begin(), busy_ids.end());
    ApplicationBusyCloseSummary summary;
    for (const auto& record : application_busy_objects(application)) {
        // A selected record without a process id is skipped too; terminate dereferences the id
        // unchecked and relies on this test.
        if (!selected.contains(record.id) || !record.pid) {
            ++summary.skipped;
        } else if (auto message = terminate(record)) {
            summary.messages.push_back(std::move(*message));
        } else {
            ++summary.closed;
        }
    }
    return summary;
}

}  // namespace bridge

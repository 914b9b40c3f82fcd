/*
 * Finds which supported browsers are running: the process list is read with ps, parsed, and each
 * command line matched to a browser identity. Matches are folded into one item per browser id.
 */
#include "platform/browser_processes.h"

#include <algorithm>

#include "platform/command_runner.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {

// The = after each column name suppresses the header, so the text holds process rows only.
std::vector<BrowserProcess> running_browser_processes() {
    // The exit status is not looked at: whatever was listed counts.
    const auto run = command_output({system_path("/bin/ps"), {"-x", "-o", "pid=,args="}});
    if (!run) return {};
    return parse_browser_processes(ravirov::utf8_lossy(run->out));
}

std::vector<BrowserBusyItem> busy_browsers() {
    std::vector<BrowserBusyItem> busy;
    for (const auto& process : running_browser_processes()) {
        const auto identity = browser_identity(process.command);
        if (!identity) continue;
        auto known = std::find_if(busy.begin(), busy.end(),
                                  [&](const BrowserBusyItem& item) { return item.id == identity->id; });
        // Inserting may move the vector's storage, so known takes the fresh iterator before the
        // count is raised.
        if (known == busy.end()) known = busy.insert(busy.end(), *identity);
        ++known->process_count;
    }
    std::sort(busy.begin(), busy.end(),
              [](const BrowserBusyItem& a, const BrowserBusyItem& b) { return a.id < b.id; });
    return busy;
}

}  // namespace bridge

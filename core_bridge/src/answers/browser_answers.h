#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "browsers/browser_control.h"
#include "browsers/site_inventory.h"
#include "platform/browser_processes.h"

namespace bridge {

// The running browsers as the busy and closing commands answer them.
nlohmann::ordered_json busy_browsers_answer(std::string_view status,
                                            const std::vector<BrowserBusyItem>& busy);

// "completed" when every browser was launched, else "partial".
nlohmann::ordered_json restart_answer(const BrowserRestart& restart);

nlohmann::ordered_json domain_inventory_answer(const BrowserDomainInventory& inventory);

}  // namespace bridge

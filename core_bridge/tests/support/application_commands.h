#pragma once

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "bridge_runner.h"
#include "browser_system.h"

namespace bridge_test {

// A temporary home and a test system root holding the stand-ins and a process
// source that shows only the test's own processes; the built bridge runs over both.
class ApplicationCommandTest : public ::testing::Test {
  protected:
    TempHome temp;
    BrowserSystem system{temp.root()};

    BridgeRun bridge(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {});
    // The answer of a request that must succeed.
    nlohmann::ordered_json answer(const std::vector<std::string>& args);
    // The error code of a request that must be refused.
    std::string error_code(const std::vector<std::string>& args);
    // The id of the first application installed-applications lists.
    std::string first_application_id();
};

}  // namespace bridge_test

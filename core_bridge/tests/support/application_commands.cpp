/*
 * Runs the built bridge against the fixture's temporary home and test system root, and turns its
 * output into parsed answers, error codes or an application id.
 */
#include "application_commands.h"

#include <nlohmann/json.hpp>

namespace bridge_test {

BridgeRun ApplicationCommandTest::bridge(const std::vector<std::string>& args,
                                         std::map<std::string, std::string> extra) {
    // emplace keeps an entry that is already there, so a test can pass its own system root in
    // `extra`.
    extra.emplace("KALVOR_TEST_SYSTEM_ROOT", system.root().string());
    return run_bridge(temp, args, extra);
}

nlohmann::ordered_json ApplicationCommandTest::answer(const std::vector<std::string>& args) {
    const auto run = bridge(args);
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    return nlohmann::ordered_json::parse(run.out);
}

std::string ApplicationCommandTest::error_code(const std::vector<std::string>& args) {
    const auto run = bridge(args);
    EXPECT_EQ(run.exit_status, 2) << run.out;
    return nlohmann::json::parse(run.out)["code"];
}

std::string ApplicationCommandTest::first_application_id() {
    return answer({"installed-applications"})["items"].at(0)["id"];
}

}  // namespace bridge_test

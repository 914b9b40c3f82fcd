/*
 * Checks what the update commands do when the home folder cannot be determined. Each environment
 * from the bait is used to inspect and then to attempt an update, and the bait's file tree is
 * compared with its first state to show that nothing was touched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "home_bait.h"
#include "update_fixtures.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Foo in /Applications, and in the working folder and the temporary home a
// Bar where a careless reader would take the home folder's Applications to be.
class UpdatesWithoutAHomeFolder : public ::testing::Test {
  protected:
    app_updates_test::UpdateSystem system;
    fs::path foo = system.write_app(system.system_applications(), "Foo", "1.0");

    json answer(const std::vector<std::string>& args, std::map<std::string, std::string> environment,
                const std::set<std::string>& unset = {}) const {
        // Set last, so it replaces any system root already in the given environment.
        environment["KALVOR_TEST_SYSTEM_ROOT"] = system.root.string();
        return json::parse(bridge_test::run_bridge(system.temp, args, environment, unset).out);
    }
};

TEST_F(UpdatesWithoutAHomeFolder, OnlySystemApplicationsAreInspectedAndNoneIsReplaced) {
    const bridge_test::HomeBait bait(system.temp);
    bait.place("Applications/Bar.app/Contents/MacOS/Bar", "bait");
    const auto before = bait.tree();
    for (const auto& home : bait.environments()) {
        const auto items = answer({"app-update-inspect"}, home.set, home.unset)["items"];
        ASSERT_EQ(items.size(), 1u) << home.name;
        EXPECT_EQ(items[0]["installed_path"], fs::canonical(foo).string()) << home.name;
        EXPECT_EQ(
            answer({"execute-verified-app-update", "--id", items[0]["id"]}, home.set, home.unset)["code"],
            "update_user_applications_unavailable")
            << home.name;

        // The control run: with HOME pointed at the bait, Bar is found as well, so the bait would
        // be seen by a reader that fell for it.
        const auto careless =
            answer({"app-update-inspect"}, {{"HOME", home.careless_home.string()}})["items"];
        ASSERT_EQ(careless.size(), 2u) << home.name;
        for (const auto& item : careless) {
            if (item["id"] == items[0]["id"]) continue;
            // Bar's id is genuine, yet without a home folder it matches no application, so even a
            // confirmed update is refused.
            EXPECT_EQ(answer({"execute-verified-app-update", "--id", item["id"], "--confirm-close"}, home.set,
                             home.unset)["code"],
                      "application_changed")
                << home.name;
        }
        EXPECT_EQ(bait.tree(), before) << home.name;
    }
}

}  // namespace

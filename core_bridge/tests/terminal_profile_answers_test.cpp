// The answers of the terminal-profile family for profiles that have something
// to clean. The bridge has no such profiles on this machine, so the inventory
// and its execution run here over profile folders in a temporary folder.
#include "answers/terminal_profile_answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "platform/permanent_removal.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using ravirov::format_bytes;

// Puts one file into each of three cache places of a single profile, then checks the inventory
// answer, runs the cleanup and checks its answer and the disk. The sizes 100, 40 and 7 differ, so
// a size booked under the wrong heading shows up, and they add up to 147.
TEST(TerminalProfileAnswers, InventoryAndExecutionOfOneProfile) {
    bridge_test::TempHome temp;
    // The path goes into the id and the answer as text, so links in the temporary root are
    // resolved first; another spelling of the same folder would give other text.
    const auto profile = fs::canonical(temp.root()) / "Users/Анна";
    temp.write_file("Users/Анна/AppData/Local/Temp/setup.log", 100);
    temp.write_file("Users/Анна/AppData/Local/Microsoft/Edge/User Data/Profile 1/GPUCache/data_0", 40);
    temp.write_file("Users/Анна/AppData/Local/JetBrains/Rider2024.1/caches/index", 7);

    const auto snapshot = ravirov::terminal_profile_cleanup_snapshot({profile}, std::nullopt);
    const auto id = ravirov::cleanup_item_id("terminal_profile_summary", profile, 0, true);
    // Rebuilds the digest by hand from a label and the item's id, each ended by a NUL byte. The
    // NUL is added as a char because appending the literal "\0" would add nothing.
    const std::string digest =
        ravirov::sha256_hex(std::string("kalvor-terminal-profile-inventory-v1") + '\0' + id + '\0');
    // ordered_json keeps the order of insertion, so the dump comparison below also fixes the order
    // of the keys.
    nlohmann::ordered_json item = {
        {"id", id},
        {"path", profile.string()},
        {"display_name", "Анна — временные файлы и кэши"},
        {"display_path", "Temp: " + format_bytes(100) + " · кэш браузеров: " + format_bytes(40) +
                             " · кэш 1С: " + format_bytes(0) +
                             " · другие безопасные кэши: " + format_bytes(7) + " · профиль не удаляется"},
        {"size", format_bytes(147)},
        {"size_bytes", 147},
        {"action", "cleanup_profile_caches"},
        {"recoverable", true},
    };
    // The skipped value is copied from the snapshot, so the test does not fix it; the totals are
    // written out.
    nlohmann::ordered_json inventory = {
        {"protocol_version", 1},
        {"status", "ok"},
        {"source", "core_elevated_terminal_profiles"},
        {"rule_id", "other_user_temp_and_1c_cache"},
        {"digest_sha256", digest},
        {"total", format_bytes(147)},
        {"total_bytes", 147},
        {"requires_elevation", true},
        {"skipped", snapshot.skipped},
        {"truncated", false},
        {"items", nlohmann::ordered_json::array({item})},
    };
    EXPECT_EQ(bridge::terminal_profile_inventory_answer(snapshot).dump(), inventory.dump());

    // Deletes the files for real, so the snapshot must be taken before it. It gets the profile
    // list and the digest, not the snapshot itself.
    const auto outcome = ravirov::execute_terminal_profile_cleanup({profile}, digest, std::nullopt,
                                                                   bridge::remove_permanently_at);
    // The counts and the 147 bytes match the three places filled above, and the item list stays
    // empty in a run where nothing was skipped or failed.
    nlohmann::ordered_json executed = {
        {"protocol_version", 1},
        {"status", "completed"},
        {"source", "core_elevated_terminal_profiles"},
        {"rule_id", "other_user_temp_and_1c_cache"},
        {"digest_sha256", snapshot.plan.digest},
        {"planned", 3},
        {"moved", 3},
        {"skipped", 0},
        {"failed", 0},
        {"moved_bytes", 147},
        {"moved_size", format_bytes(147)},
        {"items", nlohmann::ordered_json::array()},
    };
    // std::get throws if the outcome holds another alternative, so a refused run fails the test
    // here.
    EXPECT_EQ(bridge::terminal_profile_execution_answer(std::get<ravirov::TerminalProfileCleanupRun>(outcome))
                  .dump(),
              executed.dump());
    EXPECT_FALSE(fs::exists(profile / "AppData/Local/Temp/setup.log"));
    EXPECT_FALSE(fs::exists(profile / "AppData/Local/JetBrains/Rider2024.1/caches/index"));
    // The contents of a cache folder go, the folder itself stays.
    EXPECT_TRUE(fs::exists(profile / "AppData/Local/JetBrains/Rider2024.1/caches"));
}

}  // namespace

/*
 * Creates the folders, sends requests through the in-process bridge with the shared environment,
 * and turns answers into JSON or error codes for the tests. Jobs are written before the request
 * that should see them, and their returned paths feed id_of.
 */
#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "application_bundles.h"
#include "ravirov_core/sha256.h"

namespace bridge_test {
namespace fs = std::filesystem;

StartupFixture::StartupFixture() {
    // fs::canonical needs existing folders, so they are made before a test can call job.
    for (const auto& folder : {user_agents, system_agents, system_daemons}) fs::create_directories(folder);
    environment["KALVOR_TEST_SYSTEM_ROOT"] = root.string();
}

BridgeRun StartupFixture::bridge(const std::vector<std::string>& args) const {
    return answer_in_process(temp, args, environment);
}

nlohmann::ordered_json StartupFixture::answer(const std::vector<std::string>& args) const {
    const auto run = bridge(args);
    // A failed check doesn't stop the test, and output that isn't JSON makes the parse throw.
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    return nlohmann::ordered_json::parse(run.out);
}

nlohmann::ordered_json StartupFixture::listed(const fs::path& path) const {
    const auto listing = answer({"startup"});
    for (const auto& item : listing["items"]) {
        if (item["path"] == path.string()) return item;
    }
    return nullptr;
}

fs::path StartupFixture::job(const fs::path& folder, const std::string& name) const {
    write_bytes(folder / name, "<plist/>");
    // Resolves the folder so that the path matches the one the listing gives and hashes.
    return fs::canonical(folder) / name;
}

std::string StartupFixture::id_of(const fs::path& path) {
    // The zero byte is added as a char, because a literal converted to std::string would end
    // there.
    return ravirov::sha256_hex(std::string("kalvor-startup-v1") + '\0' + path.string());
}

void StartupFixture::logging_tool(const std::string& macos_path, const fs::path& log,
                                  const std::string& then) const {
    write_fixture_tool(root, macos_path, "echo \"$*\" >> '" + log.string() + "'\n" + then);
}

std::string error_code(const BridgeRun& run) {
    EXPECT_EQ(run.exit_status, 2) << run.out;
    const auto answer = nlohmann::json::parse(run.out);
    EXPECT_EQ(answer["status"], "error");
    return answer.value("code", "");
}

std::string error_message(const BridgeRun& run) {
    return nlohmann::json::parse(run.out).value("message", "");
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace bridge_test

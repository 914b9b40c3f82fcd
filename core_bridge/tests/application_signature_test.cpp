/*
 * Checks what the bridge reports about an application's signature, its fixed impact analysis, and
 * how an application id is resolved. System tools are replaced by small scripts below a test root,
 * so each test decides what codesign, spctl, xattr, lipo or mdls answer, or leaves them out. One
 * fixture runs the bridge as a program and takes ids from its inventory; the other calls the
 * signature function in this process. The last test covers the runner that starts the tools and
 * remembers those that failed to start.
 */
#include "applications/application_signature.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "applications/tool_runs.h"
#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BridgeRun;
using bridge_test::TempHome;
using bridge_test::write_bundle;
using bridge_test::write_bytes;
using bridge_test::write_fixture_tool;
using nlohmann::ordered_json;

// Expected explanations in full. The verified text belongs to the status valid, the other to
// unsigned-or-invalid, whatever the remaining facts say.
constexpr const char* kUnverified = "Подпись не подтверждена; это само по себе не означает вредоносность.";
constexpr const char* kVerified =
    "Подпись приложения успешно проверена. Отсутствие notarization отдельно отображается как отдельный "
    "показатель.";

// A big-endian 32-bit word.
std::string word(std::uint32_t value) {
    // The casts keep the lowest 8 bits of each shifted value, so 0x01000007 becomes the bytes 01
    // 00 00 07 whatever the byte order of the machine.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A universal file with an x86_64 and an arm64 slice of 16 bytes each.
std::string fat_executable() {
    // The header is the magic number and the count of slices. Each slice then has five words:
    // processor type, subtype, offset, size and alignment as a power of two, so 12 means 4096.
    std::string bytes = word(0xcafebabe) + word(2);
    bytes += word(0x01000007) + word(3) + word(4096) + word(16) + word(12);
    bytes += word(0x0100000c) + word(0) + word(8192) + word(16) + word(14);
    // Fills with zeros up to the end of the second slice, 8208 bytes in all, so that both slices
    // lie within the file.
    bytes.resize(8192 + 16, '\0');
    return bytes;
}

class ApplicationCommands : public ::testing::Test {
  protected:
    TempHome temp;
    // Depends on temp, and applications depends on root; members are initialized in the order they
    // are declared, so this order has to stay.
    fs::path root = temp.root() / "system";
    fs::path applications = root / "Applications";

    BridgeRun bridge(const std::vector<std::string>& args) {
        return bridge_test::run_bridge(temp, args, {{"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
    }

    // The bundle's id as the inventory lists it.
    std::string listed_id(const std::string& name) {
        // Finds the bundle by its displayed name. If it is absent the test is marked as failed and
        // goes on with an empty id, because a fatal assertion cannot be used in a function that
        // returns a value.
        const auto answer = ordered_json::parse(bridge({"installed-applications"}).out);
        for (const auto& item : answer["items"]) {
            if (item["name"] == name) return item["id"];
        }
        ADD_FAILURE() << name << " is not listed: " << answer.dump();
        return {};
    }

    // The given name goes into the bundle's property list, but the bytes are always written to
    // Main. With another name the bundle declares an executable that this helper did not create.
    fs::path app_with_executable(const std::string& name, const std::string& executable_name,
                                 const std::string& bytes) {
        const auto bundle = write_bundle(applications, name + ".app",
                                         {{"CFBundleName", name}, {"CFBundleExecutable", executable_name}});
        write_bytes(bundle / "Contents/MacOS/Main", bytes);
        return fs::canonical(bundle);
    }

    // Looks the id up twice, for the request and for the check, so it must be the same from one
    // run to the next. Returns only the inner signature record.
    ordered_json signature(const std::string& name) {
        const auto run = bridge({"application-signature", "--id", listed_id(name)});
        EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
        const auto answer = ordered_json::parse(run.out);
        EXPECT_EQ(answer["status"], "completed");
        EXPECT_EQ(answer["application_id"], listed_id(name));
        return answer["signature"];
    }
};

// A digest from an independent program; its output starts with 64 hexadecimal digits, followed by
// the file name.
std::string sha256sum(const fs::path& file) {
    const auto run = bridge_test::run_program("/usr/bin/sha256sum", {file.string()}, {});
    return run.out.substr(0, 64);
}

TEST_F(ApplicationCommands, IdErrors) {
    write_bundle(applications, "Target.app", {});
    const auto id = listed_id("Target");
    std::string upper = id;
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // One digit too few and a letter outside the hexadecimal range are errors of form. The id in
    // capitals passes the form check but equals no listed id, so it counts as a changed
    // application.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "missing_application_id"},
        {{"--id"}, "missing_application_id"},
        {{"--id", id.substr(1)}, "invalid_application_id"},
        {{"--id", id.substr(1) + "g"}, "invalid_application_id"},
        {{"--id", upper}, "application_changed"},
    };
    for (const char* command : {"application-signature", "application-impact-analysis"}) {
        for (const auto& [options, code] : cases) {
            std::vector<std::string> args{command};
            args.insert(args.end(), options.begin(), options.end());
            const auto run = bridge(args);
            EXPECT_EQ(run.exit_status, 2) << command << " " << code;
            EXPECT_EQ(ordered_json::parse(run.out)["code"], code) << command << " " << run.out;
        }
    }
}

TEST_F(ApplicationCommands, MovedBundleIsAChangedApplication) {
    const auto bundle = write_bundle(applications, "Moving.app", {});
    const auto id = listed_id("Moving");
    // The content stays the same and only the path changes, which is enough for the old id to
    // match nothing.
    fs::rename(bundle, applications / "Moved.app");
    const auto run = bridge({"application-signature", "--id", id});
    EXPECT_EQ(
        run.out,
        "{\"protocol_version\":1,\"status\":\"error\",\"code\":\"application_changed\",\"message\":\"The "
        "application registration changed; refresh and try again\"}\n");
    EXPECT_EQ(run.exit_status, 2);
}

TEST_F(ApplicationCommands, WithoutToolsTheVerdictIsUnverifiedAndTheDigestIsTaken) {
    const auto bundle = app_with_executable("Plain", "Main", "executable bytes\n");
    const auto record = signature("Plain");
    // With no tools in the root, notarization and quarantine are null, meaning unknown, and not
    // false. The digest is still there because it does not depend on any of the replaced tools.
    const auto expected = ordered_json{{"status", "unsigned-or-invalid"},
                                       {"publisher", ""},
                                       {"subject", ""},
                                       {"team_id", ""},
                                       {"notarized", nullptr},
                                       {"quarantine", nullptr},
                                       {"architecture", ""},
                                       {"sha256", sha256sum(bundle / "Contents/MacOS/Main")},
                                       {"path", bundle.string()},
                                       {"source", "codesign"},
                                       {"explanation", kUnverified}};
    EXPECT_EQ(record.dump(), expected.dump());
}

TEST_F(ApplicationCommands, UnsafeOrLinkedExecutableGivesNoDigest) {
    const auto outside = temp.root() / "outside-executable";
    write_bytes(outside, "elsewhere\n");
    // Main exists in each of these bundles, so an empty digest also shows that the bridge does not
    // fall back to it when the declared name is unusable.
    const auto linked = app_with_executable("Linked", "Link", "x");
    // The declared executable is a link to a readable file outside the bundle, and that file must
    // not be hashed.
    fs::create_symlink(outside, linked / "Contents/MacOS/Link");
    app_with_executable("Parent", "..", "x");
    app_with_executable("Nested", "a/b", "x");
    app_with_executable("Blank", "", "x");
    // A tool that runs and exits with an error gives false, where an absent tool gives null.
    write_fixture_tool(root, "/usr/sbin/spctl", "exit 3");
    for (const char* name : {"Linked", "Parent", "Nested", "Blank"}) {
        const auto record = signature(name);
        EXPECT_EQ(record["sha256"], "") << name;
        EXPECT_EQ(record["notarized"], false) << name;
        EXPECT_EQ(record["status"], "unsigned-or-invalid") << name;
        EXPECT_TRUE(record["path"].get<std::string>().ends_with(std::string("/") + name + ".app")) << name;
    }
}

TEST_F(ApplicationCommands, FixtureToolsGiveTheirFacts) {
    app_with_executable("Signed", "Main", "x");
    // The description is written to standard error, as codesign does, so the bridge has to read
    // that stream. Of repeated keys the first one counts: the certification authority and the
    // second identifier are passed over. The carriage return after the identifier must not end up
    // in the subject.
    write_fixture_tool(root, "/usr/bin/codesign",
                       "case \"$1\" in\n"
                       "  --verify) exit 0 ;;\n"
                       "  -dv) printf 'Executable=/x\\nIdentifier=com.example.signed\\r\\n"
                       "Authority=Developer ID Application: Example (TEAM123)\\n"
                       "Authority=Developer ID Certification Authority\\nTeamIdentifier=TEAM123\\n"
                       "Identifier=second\\n' >&2 ;;\n"
                       "esac");
    write_fixture_tool(root, "/usr/sbin/spctl", "exit 3");
    // Succeeds only when asked for the quarantine attribute by name, so asking for another one
    // would give false.
    write_fixture_tool(root, "/usr/bin/xattr", "[ \"$2\" = com.apple.quarantine ] && exit 0; exit 1");
    const auto record = signature("Signed");
    EXPECT_EQ(record["status"], "valid");
    EXPECT_EQ(record["publisher"], "Developer ID Application: Example (TEAM123)");
    EXPECT_EQ(record["subject"], "com.example.signed");
    EXPECT_EQ(record["team_id"], "TEAM123");
    EXPECT_EQ(record["notarized"], false);
    EXPECT_EQ(record["quarantine"], true);
    EXPECT_EQ(record["explanation"], kVerified);

    // Turns all three answers round. The facts are independent of each other: the signature is
    // refused and yet notarized is true, and the subject is read from the description even though
    // codesign exits with 1.
    write_fixture_tool(root, "/usr/sbin/spctl", "exit 0");
    write_fixture_tool(root, "/usr/bin/xattr", "exit 1");
    write_fixture_tool(root, "/usr/bin/codesign", "echo 'Identifier=only-described' >&2; exit 1");
    const auto refused = signature("Signed");
    EXPECT_EQ(refused["status"], "unsigned-or-invalid");
    EXPECT_EQ(refused["subject"], "only-described");
    EXPECT_EQ(refused["notarized"], true);
    EXPECT_EQ(refused["quarantine"], false);
}

TEST_F(ApplicationCommands, ArchitectureFromTheLipoStandIn) {
    // No fixture tool has been written in this test, so the folder for the link has to be made
    // first.
    fs::create_directories(root / "usr/bin");
    fs::create_symlink(fs::path(KALVOR_STAND_IN_DIR) / "lipo", root / "usr/bin/lipo");
    const auto universal = app_with_executable("Universal", "Main", fat_executable());
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    const auto elf = app_with_executable("Linux", "Main",
                                         "\x7f"
                                         "ELF\x02\x01\x01" +
                                             std::string(64, '\0'));
    // The architecture is the whole line printed by the tool, path included, and not just the list
    // of names.
    EXPECT_EQ(signature("Universal")["architecture"],
              "Architectures in the fat file: " + (universal / "Contents/MacOS/Main").string() +
                  " are: x86_64 arm64");
    // A file that is no Mach-O binary gives an empty text and leaves the rest of the record
    // usable.
    EXPECT_EQ(signature("Linux")["architecture"], "");
}

TEST_F(ApplicationCommands, ImpactAnalysisIsTheSamePartialVerdictForAnyId) {
    write_bundle(applications, "First.app", {{"CFBundleIdentifier", "com.example.first"}});
    write_bundle(applications, "Second.app", {});
    for (const auto& [name, limit] :
         std::vector<std::pair<std::string, std::string>>{{"First", "1"}, {"Second", "1"}}) {
        const auto id = listed_id(name);
        const auto expected =
            "{\"application_id\":\"" + id +
            "\",\"impact_analysis\":{\"block_force_cleanup\":false,\"blocked_residual_ids\":[],\"items\":[],"
            "\"risk\":\"medium\",\"status\":\"partial\",\"summary\":\"Расширенный анализ системных "
            "зависимостей "
            "пока доступен только в "
            "Windows.\"},\"protocol_version\":1,\"source\":\"core\",\"status\":\"validated\"}\n";
        // The raw text is compared, so the sorted keys and the final line break count too. The
        // next line shows that a limit placed before the id is accepted and changes nothing.
        EXPECT_EQ(bridge({"application-impact-analysis", "--id", id}).out, expected);
        EXPECT_EQ(bridge({"application-impact-analysis", "--limit", limit, "--id", id}).out, expected);
    }
}

TEST_F(ApplicationCommands, ResolvingAnIdRunsTheLastUseToolForTheMatchOnly) {
    for (const char* name : {"One.app", "Two.app", "Three.app"}) write_bundle(applications, name, {});
    // Has to come before the mdls script is written, since listing the inventory could otherwise
    // add its own runs to the log.
    const auto id = listed_id("Two");
    const auto log = temp.root() / "mdls-runs";
    // Each run adds its fourth argument, the bundle path, as one line, so the lines in the log are
    // the runs. The printed null stands for no known last use.
    write_fixture_tool(root, "/usr/bin/mdls", "echo \"$4\" >> '" + log.string() + "'; echo '(null)'");
    ASSERT_EQ(bridge({"application-impact-analysis", "--id", id}).exit_status, 0);
    std::ifstream runs(log);
    std::string first, second;
    std::getline(runs, first);
    EXPECT_TRUE(first.ends_with("/Two.app")) << first;
    // A second line would mean that the tool was also run for a bundle that was not asked for.
    EXPECT_FALSE(std::getline(runs, second)) << second;
}

// app_bundle_signature runs in this process against fixture tools below a test root.
class BundleSignature : public ::testing::Test {
  protected:
    TempHome temp;
    fs::path root = temp.root() / "system";
    // The function runs in this process, so the root is set in its own environment for as long as
    // the fixture lives. Declared after root, whose text it takes.
    bridge_test::ScopedVariable system_root{"KALVOR_TEST_SYSTEM_ROOT", root.c_str()};
    // Remembers tools that could not be started, so each test gets a fresh one.
    bridge::ToolRuns tools;
};

TEST_F(BundleSignature, FactsWithinTheLimits) {
    const auto bundle = write_bundle(root / "Applications", "Checked.app", {});
    // The check passes only with --deep among the arguments. This separates the two calls below:
    // true as second argument gives a valid signature, false leads to exit status 1.
    write_fixture_tool(root, "/usr/bin/codesign",
                       "case \"$*\" in\n"
                       "  '--verify --strict --deep '*) exit 0 ;;\n"
                       "  --verify*) exit 1 ;;\n"
                       "  -dv*) printf 'TeamIdentifier=TEAM9\\nAuthority=Example CA\\n' >&2 ;;\n"
                       "esac");
    write_fixture_tool(root, "/usr/sbin/spctl", "exit 0");
    const auto deep = bridge::app_bundle_signature(bundle, true, tools);
    EXPECT_TRUE(deep.signature_valid);
    EXPECT_TRUE(deep.assessment_accepted);
    EXPECT_EQ(deep.team_identifier, "TEAM9");
    EXPECT_EQ(deep.authority, "Example CA");
    EXPECT_EQ(deep.architecture, "");
    EXPECT_FALSE(bridge::app_bundle_signature(bundle, false, tools).signature_valid);
}

TEST_F(BundleSignature, ToolStillRunningAtItsLimitCountsAsFailed) {
    const auto bundle = write_bundle(root / "Applications", "Slow.app", {});
    // With exec the sleep replaces the shell, so stopping the tool leaves no sleeping child
    // behind.
    write_fixture_tool(root, "/usr/bin/codesign", "exec sleep 30");
    write_fixture_tool(root, "/usr/sbin/spctl", "exec sleep 30");
    // With limits of zero neither tool can finish in time, so the test does not wait out the 30
    // seconds. Facts from a stopped tool stay false or empty.
    const auto evidence = bridge::app_bundle_signature(bundle, true, bridge::SignatureLimits{0, 0}, tools);
    EXPECT_FALSE(evidence.signature_valid);
    EXPECT_FALSE(evidence.assessment_accepted);
    EXPECT_EQ(evidence.team_identifier, "");
}

TEST(ToolRuns, ToolThatCouldNotStartIsNotTriedAgainInTheRequest) {
    TempHome temp;
    const auto program = temp.root() / "late-tool";
    bridge::ToolRuns tools;
    // The program does not exist yet, so there is no result, and the failure is remembered for
    // this path.
    EXPECT_FALSE(tools.run({program, {}}));
    write_fixture_tool(temp.root(), "/late-tool", "exit 0");
    // The tool is there now, but the same runner still gives no result; the fresh runner on the
    // next line starts it and gets exit status 0.
    EXPECT_FALSE(tools.run({program, {}}));
    EXPECT_EQ(bridge::exit_status(bridge::ToolRuns().run({program, {}})), 0);
    // An empty path gives no result, like a tool that cannot be started.
    EXPECT_FALSE(tools.run({fs::path(), {}}));
}

}  // namespace

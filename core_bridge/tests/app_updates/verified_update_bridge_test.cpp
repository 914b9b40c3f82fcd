/*
 * Runs the built bridge program through whole updates of an installed Foo 1.0 to a signed 2.0,
 * offered by a feed on a local HTTPS server. Shell scripts under a substitute system root answer
 * for the signing tools, and files inside the release steer what they say. Outcomes are read from
 * the program's JSON answer, from snapshots of the installed bundle and from the transaction
 * journals. Two tests kill the program at named stop points, and the last of them runs it again to
 * see the interrupted transaction settled. SetUp installs 1.0 and publishes 2.0, which must both
 * precede an update.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "app_updates/base64url.h"
#include "catalog_key_pair.h"
#include "install_fixtures.h"
#include "local_https_server.h"
#include "ravirov_core/sha256.h"
#include "update_fixtures.h"

namespace {
namespace fs = std::filesystem;
using install_test::bundle_version;
using install_test::file_bytes;
using install_test::tree_snapshot;
using install_test::write_team_bundle;
using nlohmann::json;

constexpr const char* kTeam = "AB12CD34EF";

std::string standard_base64(std::string_view bytes) {
    // Padding is counted in: a 64-byte signature takes 4 * (66 / 3) = 88 characters.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return text;
}

// codesign, spctl and lipo over bundles that carry their team in
// Contents/team. A release can say it is signed by another team once copied
// to staging (Contents/staged-team), or fail its signature check once in the
// application's place (Contents/broken-in-place).
void write_team_signature_tools(const fs::path& root) {
    // The script takes its last argument as the bundle. With --verify, any path under the work
    // directory or a .kalvor-update- folder passes before broken-in-place is looked at, so one and
    // the same bundle passes while staged and fails at Applications/Foo.app. Other calls print the
    // signing details to standard error, where the real codesign writes them.
    bridge_test::write_fixture_tool(
        root, "/usr/bin/codesign",
        "last=; for a in \"$@\"; do last=$a; done\n"
        "team=$(cat \"$last/Contents/team\")\n"
        "case \"$last\" in */.kalvor-update-staging/*) [ -f \"$last/Contents/staged-team\" ] && "
        "team=$(cat \"$last/Contents/staged-team\");; esac\n"
        "if [ \"$1\" = --verify ]; then\n"
        "  case \"$last\" in */kalvor-update-engine/*|*/.kalvor-update-*) exit 0;; esac\n"
        "  [ -f \"$last/Contents/broken-in-place\" ] && exit 1\n"
        "  exit 0\n"
        "fi\n"
        "printf 'Executable=%s\\nAuthority=Developer ID Application: Example (%s)\\nTeamIdentifier=%s\\n' "
        "\"$last\" \"$team\" \"$team\" >&2");
    bridge_test::write_fixture_tool(root, "/usr/sbin/spctl", "exit 0");
    bridge_test::write_fixture_tool(root, "/usr/bin/lipo",
                                    "echo \"Architectures in the fat file: $2 are: x86_64 arm64\"");
    bridge_test::write_fixture_tool(root, "/usr/bin/sw_vers", "echo 14.1");
}

// Foo 1.0 of kTeam in the home Applications with a Sparkle feed on the local
// HTTPS server offering Foo 2.0 as a signed ZIP archive; the bridge program
// runs with the fixture tools, the stand-in ditto and the test CA.
class VerifiedUpdateCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        write_team_signature_tools(system.root);
        fs::create_directories(system.system_applications());
        fs::create_symlink(fs::path(KALVOR_STAND_IN_DIR) / "ditto", system.root / "usr/bin/ditto");
        installed = write_app(system.home_applications(), "1.0");
        // Must be taken before any update runs: it is the reference for "the old bundle is
        // untouched" in the later tests.
        original = tree_snapshot(installed);
        publish({});
    }

    fs::path write_app(const fs::path& folder, const std::string& version) {
        // The installed and the released bundle are both written here, so they carry the same feed
        // address and public key and differ in version.
        const auto key = standard_base64(*bridge::app_updates::decode_base64url(keys.public_key()));
        return write_team_bundle(folder, "Foo", version, kTeam,
                                 {{"SUFeedURL", server.origin() + "/Foo.xml"}, {"SUPublicEDKey", key}});
    }

    // Foo 2.0 with the given extra files in Contents, zipped, signed and in the feed.
    void publish(const std::map<std::string, std::string>& extra_files) {
        const auto release = write_app(system.temp.root() / "release", "2.0");
        // The extra files go in before zipping, so the length and the signature below cover them
        // and the download itself still verifies.
        for (const auto& [name, text] : extra_files)
            bridge_test::write_bytes(release / "Contents" / name, text);
        const auto archive_path = system.temp.root() / "Foo-2.0.zip";
        install_test::write_bundle_zip(release, archive_path);
        archive = file_bytes(archive_path);
        server.route("/Foo-2.0.zip", archive);
        // Length and signature come from the archive just served, so feed and file agree after
        // every call. A test that publishes again reuses both paths and counts on the newer
        // content being served.
        server.route("/Foo.xml",
                     "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                     "<channel><item><enclosure url=\"" +
                         server.origin("dl.feed.localhost") +
                         "/Foo-2.0.zip\" sparkle:version=\"2.0\" length=\"" + std::to_string(archive.size()) +
                         "\" sparkle:edSignature=\"" + standard_base64(keys.sign(archive)) +
                         "\"/></item></channel></rss>");
    }

    // Looks the application up by its path in the program's own inspection and gives an empty
    // string when it is not listed. The kill tests call this once, up front, and reuse the id,
    // because the application's place may be empty later.
    std::string id_of_installed() {
        const auto run = system.bridge({"app-update-inspect"}, environment());
        const auto answer = json::parse(run.out);
        for (const auto& item : answer["items"]) {
            if (item["installed_path"] == installed.string()) return item["id"];
        }
        return "";
    }

    std::map<std::string, std::string> environment() const {
        return {{"KALVOR_TEST_CA_FILE", server.ca_file().string()}};
    }

    json update(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"execute-verified-app-update", "--id", id_of_installed()};
        args.insert(args.end(), more.begin(), more.end());
        const auto run = system.bridge(args, environment());
        // Failures are also reported as JSON on standard output, so standard error must stay empty
        // for them too.
        EXPECT_EQ(run.err, "");
        return json::parse(run.out);
    }

    // The program's whole environment, as the application gives it; without
    // the exchange the file system is taken to have no one-step swap.
    std::map<std::string, std::string> program_environment(bool exchange) const {
        // execve hands over exactly this list and nothing is inherited, so the home, the temporary
        // folder and the test settings must all be named.
        std::map<std::string, std::string> environment = {
            {"PATH", "/usr/bin:/bin"},
            {"HOME", system.temp.home().string()},
            {"TMPDIR", system.temp.tmp().string()},
            {"KALVOR_TEST_SYSTEM_ROOT", system.root.string()},
            {"KALVOR_TEST_CA_FILE", server.ca_file().string()},
        };
        if (!exchange) environment.emplace("KALVOR_TEST_NO_EXCHANGE", "1");
        return environment;
    }

    // Runs the update of `id` until it stops itself at the point, and kills it there.
    bool killed_updating_at(const std::string& point, const std::string& id, bool exchange = true) {
        return install_test::killed_at_stop_point(point, [&] {
            std::vector<std::string> entries;
            for (const auto& [key, value] : program_environment(exchange))
                entries.push_back(key + "=" + value);
            entries.push_back("KALVOR_TEST_STOP_AT=" + point);
            // envp and argv hold pointers into the strings of entries and args. Both vectors must
            // be complete before the pointers are taken, since a later push_back could move the
            // strings. execve needs the null pointer at the end of each array.
            std::vector<char*> envp;
            for (auto& entry : entries) envp.push_back(entry.data());
            envp.push_back(nullptr);
            std::string program = bridge_test::bridge_path();
            std::vector<std::string> args = {program, "execute-verified-app-update", "--id", id};
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            // Silences the program, whose output is of no use once it is killed. A successful
            // execve does not return.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execve(program.c_str(), argv.data(), envp.data());
        });
    }

    // Every journal's record; a journal that does not parse fails the test.
    std::vector<json> journal_records() const {
        std::vector<json> records;
        // The iterator throws when the folder does not exist, so a run that never made a journal
        // folder fails the test as well.
        for (const auto& entry : fs::directory_iterator(journals())) {
            if (entry.path().extension() != ".json") continue;
            EXPECT_NO_THROW(records.push_back(json::parse(file_bytes(entry.path())))) << entry.path();
        }
        return records;
    }

    fs::path journals() const {
        return system.temp.home() / "Library/Application Support/Kalvor Ravirov/app-update-transactions";
    }
    fs::path downloads() const { return system.temp.tmp() / "kalvor-update-engine/downloads"; }

    // Declared before server, whose folder lies inside this one's temporary root.
    app_updates_test::UpdateSystem system;
    app_updates_test::LocalHttpsServer server{system.temp.root() / "server"};
    app_updates_test::CatalogKeyPair keys;
    fs::path installed;
    std::map<std::string, std::string> original;
    std::string archive;
};

std::size_t entries_in(const fs::path& folder) {
    // A folder that was never made counts as holding nothing.
    return fs::exists(folder) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}))
                              : 0;
}

TEST_F(VerifiedUpdateCommand, InstallsTheReleaseAndKeepsOnlyEmptyFoldersAndTheJournal) {
    const auto answer = update();
    EXPECT_EQ(answer["status"], "completed") << answer;
    EXPECT_EQ(answer["latest_version"], "2.0");
    EXPECT_EQ(answer["package_sha256"], ravirov::sha256_hex(archive));
    EXPECT_EQ(answer["rollback_available"], false);
    EXPECT_EQ(bundle_version(installed), "2.0");
    EXPECT_EQ(entries_in(downloads()), 0u);
    // Each transaction may leave its own folder behind in staging and backups, but nothing inside
    // it. An empty backup folder fits the answer's rollback_available being false.
    for (const auto* folder : {".kalvor-update-staging", ".kalvor-update-backups"}) {
        for (const auto& transaction : fs::directory_iterator(system.home_applications() / folder))
            EXPECT_TRUE(fs::is_empty(transaction)) << transaction.path();
    }
    ASSERT_EQ(entries_in(journals()), 1u);
    const auto text = file_bytes(fs::directory_iterator(journals())->path());
    // The journal is compact JSON, with no space and no line break, not even at the end.
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << text;
    const auto state = json::parse(text)["state"];
    EXPECT_EQ(state["stage"], "completed");
    EXPECT_TRUE(state["package_verified"] && state["rollback_prepared"] && state["requires_app_close"]);
}

TEST_F(VerifiedUpdateCommand, AStagingCopySignedByAnotherTeamIsNotInstalled) {
    // Contents/team still names the expected team, so the downloaded package passes. Only under
    // .kalvor-update-staging does the codesign script report ZZ99ZZ99ZZ, so the refusal shows that
    // the staged copy is checked again on its own.
    publish({{"staged-team", "ZZ99ZZ99ZZ"}});
    const auto answer = update();
    EXPECT_EQ(answer["code"], "team_id_mismatch") << answer;
    EXPECT_EQ(answer["message"], "Verified update installation failed");
    EXPECT_EQ(tree_snapshot(installed), original);
    const auto text = file_bytes(fs::directory_iterator(journals())->path());
    EXPECT_EQ(json::parse(text)["state"]["stage"], "failed");
}

TEST_F(VerifiedUpdateCommand, ANewBundleFailingItsCheckInPlaceIsRolledBack) {
    // The marker has no effect in the work directory or in staging, so the update gets as far as
    // replacing the application, and the check fails only there.
    publish({{"broken-in-place", ""}});
    const auto answer = update();
    EXPECT_EQ(answer["code"], "update_validation_failed_rolled_back") << answer;
    EXPECT_EQ(tree_snapshot(installed), original);
    const auto staging = system.home_applications() / ".kalvor-update-staging";
    // The home is new for this test and one update has run, so the first entry is its transaction.
    // The rejected 2.0 is kept there as failed-new.app instead of being deleted.
    const auto transaction = fs::directory_iterator(staging)->path();
    EXPECT_EQ(bundle_version(transaction / "failed-new.app"), "2.0");
    EXPECT_EQ(json::parse(file_bytes(fs::directory_iterator(journals())->path()))["state"]["stage"],
              "failed");
}

// The bridge stopped at each point and killed there (the stop inside the
// staging copy is the copy program's own here, so the bundle tests cover it): the application's place
// holds the whole old or the whole new bundle, and every journal parses.
TEST_F(VerifiedUpdateCommand, AKillAtAnyStopPointLeavesACompleteBundleAndAJournalThatParses) {
    const auto id = id_of_installed();
    const std::vector<std::string> points = {
        "journal-waiting_for_close", "journal-ready",  "journal-ready-rollback", "journal-installing",
        "replace-exchange",          "replace-backup", "journal-validating",     "journal-completed"};
    // The release that SetUp published; its tree is the reference for the whole new bundle.
    const auto updated = tree_snapshot(system.temp.root() / "release/Foo.app");
    for (const auto& point : points) {
        SCOPED_TRACE(point);
        // The kill before may have left 2.0 in place, so 1.0 is written again with the same
        // content, and original still describes it. Journals and staging are not cleared, so each
        // round also starts on top of what earlier kills left.
        fs::remove_all(installed);
        write_app(system.home_applications(), "1.0");
        EXPECT_TRUE(killed_updating_at(point, id)) << "never reached";
        const auto in_place = tree_snapshot(installed);
        EXPECT_TRUE(in_place == original || in_place == updated);
        // Called for the parse check inside it; the records themselves are not needed.
        journal_records();
    }
}

// Killed at every stop point, with the one-step exchange and with renames (a
// release that fails its check in place reaches the rollback's points), then
// run once more: the interrupted transaction is settled first, so the
// application's place holds the whole old or the whole new bundle, every
// journal parses and none is left unfinished. With renames a kill between
// two of them leaves the place empty until then.
TEST_F(VerifiedUpdateCommand, OneMoreRunAfterAKillAtAnyStopPointLeavesACompleteBundle) {
    struct StopCase {
        std::string point;
        // False sets KALVOR_TEST_NO_EXCHANGE, which sends the replacement through separate
        // renames.
        bool exchange;
        // Publishes the release with broken-in-place, without which the rollback points would not
        // be reached.
        bool fails_in_place;
    };
    // Some points appear twice because both ways of replacing pass through them.
    // replace-rename-new and rollback-rename-old are listed only with renames, replace-exchange
    // and rollback-exchange only with the exchange.
    const std::vector<StopCase> cases = {
        {"journal-waiting_for_close", true, false},
        {"journal-ready", true, false},
        {"journal-ready-rollback", true, false},
        {"journal-installing", true, false},
        {"replace-exchange", true, false},
        {"replace-backup", true, false},
        {"journal-validating", true, false},
        {"journal-completed", true, false},
        {"rollback-exchange", true, true},
        {"rollback-failed-new", true, true},
        {"journal-failed", true, true},
        {"replace-backup", false, false},
        {"replace-rename-new", false, false},
        {"journal-validating", false, false},
        {"rollback-failed-new", false, true},
        {"rollback-rename-old", false, true},
        {"journal-failed", false, true},
    };
    const auto id = id_of_installed();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.point + (test.exchange ? " with the exchange" : " with renames") +
                     (test.fails_in_place ? ", failing in place" : ""));
        // publish() only adds files, so a broken-in-place left from the case before could slip
        // into a release meant to pass, as when journal-failed is followed by replace-backup.
        fs::remove_all(system.temp.root() / "release");
        publish(test.fails_in_place ? std::map<std::string, std::string>{{"broken-in-place", ""}}
                                    : std::map<std::string, std::string>{});
        // Taken anew in each case, since the marker file is part of the tree being compared.
        const auto updated = tree_snapshot(system.temp.root() / "release/Foo.app");
        fs::remove_all(installed);
        write_app(system.home_applications(), "1.0");
        EXPECT_TRUE(killed_updating_at(test.point, id, test.exchange)) << "never reached";
        // At replace-backup the old bundle has been moved aside and the new one is not yet in. At
        // rollback-failed-new the new one has been moved out and the old one is not yet back. An
        // exchange swaps the two in one step and has no such gap.
        if (!test.exchange && (test.point == "replace-backup" || test.point == "rollback-failed-new")) {
            EXPECT_FALSE(fs::exists(installed));
        }

        // The same way of replacing as in the killed run, but with no stop point set, so this run
        // goes through to its end.
        const auto run =
            bridge_test::run_program(bridge_test::bridge_path(), {"execute-verified-app-update", "--id", id},
                                     program_environment(test.exchange));
        EXPECT_EQ(run.err, "");
        // The id predates the kill, so this code would mean the program judged the application
        // before settling the interrupted transaction. A successful answer without a code yields a
        // JSON null here, which also passes.
        EXPECT_NE(json::parse(run.out)["code"], "application_changed") << run.out;
        const auto in_place = tree_snapshot(installed);
        EXPECT_TRUE(in_place == original || in_place == updated);
        // The folder is not emptied between cases, so the journals of all earlier cases are
        // checked again. Every one must have reached one of the two final stages.
        for (const auto& record : journal_records()) {
            const auto stage = record["state"]["stage"];
            EXPECT_TRUE(stage == "completed" || stage == "failed") << record;
        }
    }
}

}  // namespace

/*
 * Tests the update transaction from its journal up to the installed bundle. A coordinator begins a
 * transaction, then confirms that the application is closed, prepares the rollback and installs,
 * in that order, and writes its state through the store as it goes. The store accepts only a
 * private folder and well-formed journals, and recovery reads those journals later to finish what
 * was interrupted. The tests compare journal text, stages and file trees on disk, so they see what
 * a process starting afresh would see.
 */
#include "app_updates/transactions/update_transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app_updates/catalog.h"
#include "app_updates/transactions/interrupted_transactions.h"
#include "install_fixtures.h"

namespace bridge::app_updates {
namespace {
namespace fs = std::filesystem;
using install_test::team_proof;
using install_test::tree_snapshot;
using install_test::write_team_bundle;

// Well formed as a SHA-256, with 64 lower-case hex digits, which is all the journal tests need of
// it.
constexpr const char* kPackageSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Throws, and so fails the test, if create() returns an error. The transaction id is the same on
// each call, so tests that need two journals side by side change one of them.
UpdateTransactionJournal sample_journal() {
    return std::get<UpdateTransactionJournal>(
        UpdateTransactionJournal::create("update-0123456789abcdef", TransactionState{std::string(64, 'a')},
                                         "com.example.Foo", "Foo.app", kPackageSha));
}

TEST(TransactionNames, BundleIdsAndBundleNames) {
    // The length limit is 255 bytes: "a." with 253 letters is accepted and with 254 refused. An id
    // needs at least two parts, none of them empty, and takes neither an underscore nor a letter
    // beyond ASCII.
    const std::vector<std::pair<std::string, bool>> ids = {
        {"com.example.Foo", true},
        {"a.b", true},
        {"com.ex-ample.Foo2", true},
        {"Foo", false},
        {".com.example", false},
        {"com.example.", false},
        {"com..example", false},
        {"com.exa_mple", false},
        {"com.exämple", false},
        {"a." + std::string(253, 'b'), true},
        {"a." + std::string(254, 'b'), false},
    };
    for (const auto& [id, valid] : ids) EXPECT_EQ(valid_bundle_id(id), valid) << id;
    // The limit of 255 bytes includes the extension, so 251 letters and ".app" just fit. Unlike
    // ids, names may hold spaces and non-ASCII letters, but no separators or control characters,
    // and something must stand before ".app".
    const std::vector<std::pair<std::string, bool>> names = {
        {"Foo.app", true},
        {"F.app", true},
        {".app", false},
        {"Foo.APP", false},
        {"a/b.app", false},
        {"a\\b.app", false},
        {"a\nb.app", false},
        {std::string("a\x7f.app"), false},
        {"Fö ö.app", true},
        {std::string(251, 'a') + ".app", true},
        {std::string(252, 'a') + ".app", false},
    };
    for (const auto& [name, valid] : names) EXPECT_EQ(valid_app_bundle_name(name), valid) << name;
}

TEST(TransactionJournal, RefusesAMalformedIdOrDigest) {
    const TransactionState state{"app"};
    // Each call has one bad argument, first the id and then the digest, so a refusal can be traced
    // to it.
    EXPECT_FALSE(std::holds_alternative<UpdateTransactionJournal>(
        UpdateTransactionJournal::create("update-short", state, "com.example.Foo", "Foo.app", kPackageSha)));
    EXPECT_FALSE(std::holds_alternative<UpdateTransactionJournal>(UpdateTransactionJournal::create(
        "update-0123456789abcdef", state, "com.example.Foo", "Foo.app", "abc")));
    const auto journal = sample_journal();
    EXPECT_EQ(journal.schema_version, 1);
    EXPECT_EQ(journal.created_at_unix_seconds, journal.updated_at_unix_seconds);
    // A bound that a zero or otherwise unset time would fail.
    EXPECT_GT(journal.created_at_unix_seconds, 1700000000u);
}

class TransactionStoreTest : public ::testing::Test {
  protected:
    bridge_test::TempHome temp;
    // Only the path is formed here; the tests create the folders or leave that to the store.
    fs::path base = temp.home() / "Library/Application Support/Kalvor Ravirov";
    fs::path folder = base / "app-update-transactions";
};

TEST_F(TransactionStoreTest, MakesAPrivateFolderUnderAnAbsoluteBase) {
    // A relative base is reported as invalid_journal, whereas a folder that fails its checks is
    // reported as unavailable.
    EXPECT_EQ(std::get<TransactionStoreError>(TransactionStore::open("relative/base")),
              TransactionStoreError::invalid_journal);
    const auto store = TransactionStore::open(base);
    ASSERT_TRUE(std::holds_alternative<TransactionStore>(store));
    EXPECT_EQ(std::get<TransactionStore>(store).directory(), folder);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0700));
    // Opening again must accept the folder made by the first call.
    EXPECT_TRUE(std::holds_alternative<TransactionStore>(TransactionStore::open(base)));
}

TEST_F(TransactionStoreTest, RefusesAnUnsafeJournalFolder) {
    const auto elsewhere = temp.root() / "elsewhere";
    fs::create_directories(elsewhere);
    // The target has the right mode, so the linked folder is refused for being a link and not for
    // its permissions.
    fs::permissions(elsewhere, fs::perms(0700));
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"open to others", [&] { fs::create_directories(folder), fs::permissions(folder, fs::perms(0755)); }},
        {"a link", [&] { fs::create_directories(base), fs::create_directory_symlink(elsewhere, folder); }},
        {"a file", [&] { bridge_test::write_bytes(folder, "x"); }},
        {"another user's", [&] { fs::create_directories(folder), ::chown(folder.c_str(), 65534, 65534); }},
        {"a linked base",
         [&] { fs::create_directories(base.parent_path()), fs::create_directory_symlink(elsewhere, base); }},
    };
    for (const auto& [what, arrange] : cases) {
        SCOPED_TRACE(what);
        // Each case starts without a base. Where the base itself is a link, only the link is
        // removed, since remove_all does not follow it.
        fs::remove_all(base);
        arrange();
        EXPECT_EQ(std::get<TransactionStoreError>(TransactionStore::open(base)),
                  TransactionStoreError::unavailable);
    }
}

TEST_F(TransactionStoreTest, PersistsCompactJournalsAndRefusesInvalidOnes) {
    const auto store = std::get<TransactionStore>(TransactionStore::open(base));
    auto journal = sample_journal();
    // persist() returns an error or nothing, so an empty result means the journal was written.
    ASSERT_FALSE(store.persist(journal).has_value());
    const auto file = folder / "update-0123456789abcdef.json";
    const auto written = install_test::file_bytes(file);
    const auto time = std::to_string(journal.created_at_unix_seconds);
    // The whole text is compared, which fixes the order of the fields, the absence of spaces and
    // the lack of a line break at the end.
    EXPECT_EQ(
        written,
        "{\"schema_version\":1,\"transaction_id\":\"update-0123456789abcdef\",\"created_at_unix_seconds\":" +
            time + ",\"updated_at_unix_seconds\":" + time + ",\"state\":{\"app_id\":\"" +
            std::string(64, 'a') +
            "\",\"stage\":\"waiting_for_close\",\"package_verified\":true,\"rollback_prepared\":false,"
            "\"requires_app_close\":true},\"bundle_id\":\"com.example.Foo\",\"app_bundle_name\":"
            "\"Foo.app\",\"verified_package_sha256\":\"" +
            std::string(kPackageSha) + "\"}");

    // Each function spoils one field of an otherwise valid journal. For the times, an update one
    // second before the creation is enough.
    const std::vector<std::pair<const char*, std::function<void(UpdateTransactionJournal&)>>> invalid = {
        {"schema", [](auto& j) { j.schema_version = 2; }},
        {"times", [](auto& j) { j.updated_at_unix_seconds = j.created_at_unix_seconds - 1; }},
        {"id", [](auto& j) { j.transaction_id = "../escape-0123456789"; }},
        {"digest", [](auto& j) { j.verified_package_sha256 = "xyz"; }},
        {"empty app id", [](auto& j) { j.state.app_id.clear(); }},
        {"long app id", [](auto& j) { j.state.app_id = std::string(257, 'a'); }},
        {"bundle id", [](auto& j) { j.bundle_id = "Foo"; }},
        {"bundle name", [](auto& j) { j.app_bundle_name = "../Foo.app"; }},
    };
    for (const auto& [what, spoil] : invalid) {
        SCOPED_TRACE(what);
        auto spoiled = journal;
        spoil(spoiled);
        // Makes the text differ from the stored one in every case, so a write that slipped through
        // would show in the comparison below.
        spoiled.state.stage = UpdateStage::failed;
        EXPECT_EQ(store.persist(spoiled), TransactionStoreError::invalid_journal);
        EXPECT_EQ(install_test::file_bytes(file), written);
    }
    // A spoiled id would lead to another file name, so the folder itself is listed: only the first
    // journal may be there, with no temporary file beside it.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    EXPECT_EQ(files, std::vector<fs::path>{file});
}

TEST_F(TransactionStoreTest, AFailedReplaceKeepsThePreviousJournal) {
    const auto store = std::get<TransactionStore>(TransactionStore::open(base));
    auto journal = sample_journal();
    journal.transaction_id = "update-fedcba9876543210";
    // A folder with something in it takes the journal's name, so the file cannot be renamed over
    // it.
    fs::create_directories(folder / "update-fedcba9876543210.json/occupied");
    EXPECT_EQ(store.persist(journal), TransactionStoreError::unavailable);
    // The single entry is that folder; the temporary file is gone after the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // The store is already open, so this refusal shows that the folder's mode is checked again on
    // each write.
    fs::permissions(folder, fs::perms(0750));
    EXPECT_EQ(store.persist(sample_journal()), TransactionStoreError::unavailable);
}

TEST_F(TransactionStoreTest, ReadsBackTheJournalsItWroteAndNothingElse) {
    const auto store = std::get<TransactionStore>(TransactionStore::open(base));
    auto older = sample_journal();
    older.state.stage = UpdateStage::installing;
    older.state.rollback_prepared = true;
    // The times are set 5 and 10 seconds ahead to fix the order, as journals() gives the most
    // recently updated first.
    older.updated_at_unix_seconds += 5;
    auto newer = sample_journal();
    newer.transaction_id = "update-fedcba9876543210";
    newer.state.stage = UpdateStage::validating;
    newer.updated_at_unix_seconds += 10;
    ASSERT_FALSE(store.persist(older).has_value());
    ASSERT_FALSE(store.persist(newer).has_value());
    const auto text = journal_text(older);
    // The first two hold a complete journal under a name that is not a journal's. The others are
    // well named but have a missing brace, an additional field, an unknown stage, a number in
    // place of true, or a bundle name without its extension.
    const std::vector<std::pair<std::string, std::string>> unread = {
        {".update-0123456789abcdef.json.1-2.tmp", text},
        {"update-0123456789abcdee.txt", text},
        {"update-0123456789abcde0.json", text.substr(0, text.size() - 1)},
        {"update-0123456789abcde1.json", text.substr(0, text.size() - 1) + ",\"more\":1}"},
        {"update-0123456789abcde2.json", std::string(text).replace(text.find("installing"), 10, "resuming")},
        {"update-0123456789abcde3.json", std::string(text).replace(text.find("true"), 4, "1")},
        {"update-0123456789abcde4.json", std::string(text).replace(text.find("Foo.app"), 7, "Foo")},
    };
    for (const auto& [name, content] : unread) bridge_test::write_bytes(folder / name, content);
    // A folder with a journal's name must be passed over without ending the listing.
    fs::create_directories(folder / "update-0123456789abcde5.json");

    const auto existing = TransactionStore::existing(base);
    ASSERT_TRUE(existing);
    const auto journals = existing->journals();
    ASSERT_EQ(journals.size(), 2u);
    EXPECT_EQ(journal_text(journals[0]), journal_text(newer));
    EXPECT_EQ(journal_text(journals[1]), journal_text(older));
}

TEST_F(TransactionStoreTest, AnExistingStoreIsOpenedWithoutCreatingAnything) {
    EXPECT_FALSE(TransactionStore::existing(base));
    // Looking for a store must leave the disk as it was, unlike open(), which creates the folder.
    EXPECT_FALSE(fs::exists(base));
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms(0755));
    EXPECT_FALSE(TransactionStore::existing(base));
    fs::permissions(folder, fs::perms(0700));
    EXPECT_TRUE(TransactionStore::existing(base));
    EXPECT_FALSE(TransactionStore::existing("relative/base"));
}

// A journal of each stage, the application's place empty or holding the new
// bundle, the previous bundle in the backup: only an unfinished transaction of
// this application brings its backup back, only into an empty place, and it
// is then recorded as finished.
TEST(InterruptedTransactions, AnEmptyPlaceGetsTheBackupOfAnUnfinishedTransactionBack) {
    struct Case {
        const char* what;
        UpdateStage stage;
        // Whether Foo 2.0 stands in Applications before the recovery runs.
        bool place_held;
        bool same_application;
        // The version found in Applications afterwards, empty if nothing is there.
        std::string version_after;
        UpdateStage stage_after;
    };
    // The stage decides more than the place does. An interrupted validation is recorded as
    // completed even if the place is empty, and its backup stays where it was. Finished
    // transactions and those of another application keep their stage.
    const std::vector<Case> cases = {
        {"installing, the place empty", UpdateStage::installing, false, true, "1.0", UpdateStage::failed},
        {"ready, the place empty", UpdateStage::ready, false, true, "1.0", UpdateStage::failed},
        {"installing, the place held", UpdateStage::installing, true, true, "2.0", UpdateStage::failed},
        {"waiting for close", UpdateStage::waiting_for_close, true, true, "2.0", UpdateStage::failed},
        {"validating", UpdateStage::validating, true, true, "2.0", UpdateStage::completed},
        {"validating, the place empty", UpdateStage::validating, false, true, "", UpdateStage::completed},
        {"failed, the place empty", UpdateStage::failed, false, true, "", UpdateStage::failed},
        {"completed, the place empty", UpdateStage::completed, false, true, "", UpdateStage::completed},
        {"another application's", UpdateStage::installing, false, false, "", UpdateStage::installing},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // A new home for each case, so no journal or bundle carries over.
        install_test::InstallHome place;
        const auto base = place.temp.home() / "Library/Application Support/Kalvor Ravirov";
        auto journal = sample_journal();
        journal.state.stage = test.stage;
        ASSERT_FALSE(std::get<TransactionStore>(TransactionStore::open(base)).persist(journal).has_value());
        // Recovery finds the backup by the transaction id, so the folder must bear exactly that
        // name.
        const auto backup = write_team_bundle(
            place.applications() / ".kalvor-update-backups" / journal.transaction_id, "Foo", "1.0", "TEAM1");
        const auto previous = tree_snapshot(backup);
        if (test.place_held) write_team_bundle(place.applications(), "Foo", "2.0", "TEAM1");

        // Passing an id of 64 b's, where the journal has 64 a's, makes the transaction belong to
        // another application.
        recover_interrupted_transactions(base, place.applications(),
                                         test.same_application ? journal.state.app_id : std::string(64, 'b'));
        const auto installed = place.applications() / "Foo.app";
        EXPECT_EQ(fs::exists(installed) ? install_test::bundle_version(installed) : "", test.version_after);
        // Version 1.0 in Applications means the backup was brought back, so the tree is looked for
        // there; otherwise it must still lie unchanged in the backup folder.
        EXPECT_EQ(tree_snapshot(test.version_after == "1.0" ? installed : backup), previous);
        const auto journals = TransactionStore::existing(base)->journals();
        // Recovery rewrites the journal and does not delete it.
        ASSERT_EQ(journals.size(), 1u);
        EXPECT_EQ(journals[0].state.stage, test.stage_after);
    }
}

TEST(TransactionId, IsUpdateAndASha256ThatDiffersPerCall) {
    const auto first = new_transaction_id(std::string(64, 'a'), kPackageSha);
    const auto second = new_transaction_id(std::string(64, 'a'), kPackageSha);
    // The prefix "update-" has 7 characters and the digest 64, which makes 71. The search below
    // starts at 7 to skip the prefix, whose letters are not all hex digits.
    EXPECT_EQ(first.size(), 71u);
    EXPECT_TRUE(first.starts_with("update-"));
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef", 7), std::string::npos);
    EXPECT_NE(first, second);
}

// A zip of Foo 2.0 downloaded for an installed Foo 1.0 in the home Applications.
class TransactionFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        installed = write_team_bundle(place.applications(), "Foo", "1.0", "TEAM1");
        // Taken before any transaction begins, to prove later that a refused or rolled back update
        // left the bundle unchanged.
        original = tree_snapshot(installed);
        const auto source = write_team_bundle(place.temp.root() / "release", "Foo", "2.0", "TEAM1");
        install_test::write_bundle_zip(source, place.temp.root() / "Foo.zip");
        const auto download = install_test::place_download(place.temp.root() / "Foo.zip", "download-1");
        package.prepared.app_id = std::string(64, 'a');
        package.prepared.bundle_id = "com.example.Foo";
        package.prepared.app_bundle_name = "Foo.app";
        package.prepared.installed_version = "1.0";
        package.prepared.package_type = PackageType::zip;
        package.package = DownloadedPackage{download.path, "https://127.0.0.1/Foo.zip", download.sha256,
                                            download.directory, fs::file_size(download.path)};
    }

    // Passes fail_from on to team_proof: the default of 0 lets an update complete, and 2 makes the
    // installed bundle fail its check. If begin() returns an error, std::get throws and the test
    // ends there.
    UpdateTransactionCoordinator begin(int fail_from = 0) {
        // Copied into the function below, which the coordinator still uses after this method has
        // returned.
        const auto sha = package.package.sha256;
        auto begun = UpdateTransactionCoordinator::begin(
            base, package,
            [sha, fail_from](const PreparedUpdate&) { return team_proof("TEAM1", sha, fail_from); });
        EXPECT_TRUE(std::holds_alternative<UpdateTransactionCoordinator>(begun));
        return std::get<UpdateTransactionCoordinator>(std::move(begun));
    }

    nlohmann::json journal(const UpdateTransactionCoordinator& coordinator) const {
        return nlohmann::json::parse(install_test::file_bytes(journal_path(coordinator)));
    }
    fs::path journal_path(const UpdateTransactionCoordinator& coordinator) const {
        return base / "app-update-transactions" / (coordinator.transaction_id() + ".json");
    }

    // Reduces the result to a text, "ok" for success or the error's code, so that tests can
    // compare it in one line.
    std::string install_code(UpdateTransactionCoordinator& coordinator) {
        const auto result = coordinator.install_user_bundle(installed);
        const auto* error = std::get_if<CoordinatorError>(&result);
        return error == nullptr ? "ok" : error->code();
    }

    install_test::InstallHome place;
    // Needs place to be initialized first, so it must stay below it.
    fs::path base = place.temp.home() / "Library/Application Support/Kalvor Ravirov";
    fs::path installed;
    std::map<std::string, std::string> original;
    VerifiedUpdatePackage package;
};

TEST_F(TransactionFixture, CarriesTheUpdateThroughEveryStageToCompleted) {
    auto coordinator = begin();
    EXPECT_EQ(journal(coordinator)["state"]["stage"], "waiting_for_close");
    ASSERT_FALSE(coordinator.confirm_application_closed().has_value());
    EXPECT_EQ(journal(coordinator)["state"]["stage"], "ready");
    ASSERT_FALSE(coordinator.prepare_rollback().has_value());
    EXPECT_EQ(journal(coordinator)["state"]["rollback_prepared"], true);
    const auto result = coordinator.install_user_bundle(installed);
    ASSERT_TRUE(std::holds_alternative<UserBundleInstallOutcome>(result));
    EXPECT_TRUE(std::get<UserBundleInstallOutcome>(result).backup_removed);
    EXPECT_EQ(install_test::bundle_version(installed), "2.0");
    // A completed update removes the download's folder, whereas a failed one keeps it.
    EXPECT_FALSE(fs::exists(package.package.directory));
    const auto text = install_test::file_bytes(journal_path(coordinator));
    EXPECT_NE(text.back(), '\n');
    const auto record = nlohmann::json::parse(text);
    EXPECT_EQ(record["state"], (nlohmann::json{{"app_id", std::string(64, 'a')},
                                               {"stage", "completed"},
                                               {"package_verified", true},
                                               {"rollback_prepared", true},
                                               {"requires_app_close", true}}));
    EXPECT_EQ(record["verified_package_sha256"], package.package.sha256);
    EXPECT_GE(record["updated_at_unix_seconds"], record["created_at_unix_seconds"]);
}

TEST_F(TransactionFixture, EachOperationRefusesToRunOutOfOrder) {
    auto coordinator = begin();
    // The application has not been confirmed closed yet, so neither the rollback nor the
    // installation may start.
    EXPECT_EQ(coordinator.prepare_rollback()->code(), "update_transaction_state_invalid");
    EXPECT_EQ(install_code(coordinator), "update_transaction_state_invalid");
    ASSERT_FALSE(coordinator.confirm_application_closed().has_value());
    EXPECT_EQ(coordinator.confirm_application_closed()->code(), "update_transaction_state_invalid");
    // The stage is ready now, but the installation also requires a prepared rollback.
    EXPECT_EQ(install_code(coordinator), "update_transaction_state_invalid");
    // The refused calls left no trace: the journal still shows the last accepted step, and the
    // bundle and download are as before.
    EXPECT_EQ(journal(coordinator)["state"]["stage"], "ready");
    EXPECT_EQ(journal(coordinator)["state"]["rollback_prepared"], false);
    EXPECT_EQ(tree_snapshot(installed), original);
    EXPECT_TRUE(fs::exists(package.package.path));
}

TEST_F(TransactionFixture, FailuresEndTheTransactionAsFailedAndKeepTheDownload) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"a pkg package", [&] { package.prepared.package_type = PackageType::pkg; },
         "update_package_type_not_supported"},
        {"a bundle outside Applications",
         [&] { installed = write_team_bundle(place.temp.root() / "Other", "Foo", "1.0", "TEAM1"); },
         "update_replacement_plan_invalid"},
        {"a package of the wrong name", [&] { package.prepared.app_bundle_name = "Bar.app"; },
         "update_replacement_plan_invalid"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Restores what the previous case changed. The old paths are removed first, because
        // SetUp() gives package and installed new values, and the case is arranged only after that
        // so its change is not overwritten.
        fs::remove_all(package.package.directory);
        fs::remove_all(installed);
        SetUp();
        test.arrange();
        auto coordinator = begin();
        ASSERT_FALSE(coordinator.confirm_application_closed().has_value());
        ASSERT_FALSE(coordinator.prepare_rollback().has_value());
        // The earlier steps accept all of these; the package type, place and name are judged only
        // when the installation is asked for.
        EXPECT_EQ(install_code(coordinator), test.code);
        EXPECT_EQ(coordinator.state().stage, UpdateStage::failed);
        EXPECT_EQ(journal(coordinator)["state"]["stage"], "failed");
        EXPECT_TRUE(fs::exists(package.package.path));
        EXPECT_EQ(install_test::bundle_version(installed), "1.0");
    }
}

TEST_F(TransactionFixture, ABundleFailingItsCheckInPlaceIsRolledBackAndTheJournalSaysFailed) {
    auto coordinator = begin(2);
    ASSERT_FALSE(coordinator.confirm_application_closed().has_value());
    ASSERT_FALSE(coordinator.prepare_rollback().has_value());
    EXPECT_EQ(install_code(coordinator), "update_validation_failed_rolled_back");
    // The whole tree is compared, so the rollback has to restore each file and not just the
    // version.
    EXPECT_EQ(tree_snapshot(installed), original);
    EXPECT_EQ(journal(coordinator)["state"]["stage"], "failed");
}

TEST_F(TransactionFixture, AJournalThatCannotBeWrittenStopsTheTransaction) {
    auto coordinator = begin();
    // The store refuses a folder that is open to others, which makes the next journal write fail.
    fs::permissions(base / "app-update-transactions", fs::perms(0755));
    EXPECT_EQ(coordinator.confirm_application_closed()->code(), "update_transaction_journal_failed");
    // The stage in memory has already moved on although its journal was not written, so the error
    // and not the stage tells a caller to stop.
    EXPECT_EQ(coordinator.state().stage, UpdateStage::ready);
    // begin() gets no further than its journal here, so it needs no working proof function.
    EXPECT_EQ(std::get<CoordinatorError>(UpdateTransactionCoordinator::begin(base, package, {})).code(),
              "update_transaction_journal_failed");
}

// Killed while stopped before each journal rename: the journal as last put in
// place parses, and the application's place holds a whole bundle.
TEST_F(TransactionFixture, AKillAtAnyJournalWriteLeavesAJournalThatParses) {
    const auto updated_version = "2.0";
    // These follow the order in which a full run writes its journals. Preparing the rollback
    // writes a second one for the ready stage, hence its own name.
    for (const char* point : {"journal-waiting_for_close", "journal-ready", "journal-ready-rollback",
                              "journal-installing", "journal-validating", "journal-completed"}) {
        SCOPED_TRACE(point);
        // Clears the journals of the previous point, so only those of this run are read below.
        fs::remove_all(base);
        EXPECT_TRUE(install_test::killed_at_stop_point(point, [&] {
            auto coordinator = begin();
            // The results are not looked at, because the run is meant to be killed somewhere
            // within these calls.
            coordinator.confirm_application_closed();
            coordinator.prepare_rollback();
            coordinator.install_user_bundle(installed);
        })) << "never reached";
        for (const auto& entry : fs::directory_iterator(base / "app-update-transactions")) {
            // A kill before the rename can leave a temporary file, which need not parse; its
            // extension is .tmp, so it is skipped.
            if (entry.path().extension() == ".json") {
                EXPECT_NO_THROW(nlohmann::json::parse(install_test::file_bytes(entry.path())));
            }
        }
        const auto version = install_test::bundle_version(installed);
        // The installed bundle is not reset between points, and a late kill comes after the
        // replacement, so either version is right as long as it can be read.
        EXPECT_TRUE(version == "1.0" || version == updated_version) << version;
    }
}

}  // namespace
}  // namespace bridge::app_updates

/*
 * Exercises maintenance profiles at two levels. The plain tests check validation, creation, the
 * built-in set and JSON conversion straight on the profile type and its service. The fixture tests
 * drive the store against a temporary home directory with a fixed clock, waiting for each
 * asynchronous call to finish before the next. They write a store or import file, load, save,
 * import or export, and then compare the state read back, so the store file on disk carries data
 * from one step of a test to the next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "domain/cleanup/maintenance_profile_service.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

using namespace std::chrono;

// The expected messages are compared verbatim with what validation and import return, so a change
// of wording in the service has to be repeated here.
const QString invalidId = QStringLiteral("Некорректный идентификатор профиля.");
const QString noTitle = QStringLiteral("Не задано название профиля.");
const QString noCategories = QStringLiteral("Профиль не содержит категорий.");
const QString unsupportedCategory = QStringLiteral("Профиль содержит неподдерживаемую категорию.");
const QString permanentNeedsConfirmation =
    QStringLiteral("Необратимое удаление всегда требует подтверждения.");
const QString serverApplicationData =
    QStringLiteral("Профиль сервера не может очищать данные приложений автоматически.");
const QString customOnly = QStringLiteral("Импорт разрешён только для пользовательских профилей.");
const QString invalidProfile = QStringLiteral("Файл профилей содержит недопустимый профиль.");

// Goes through createCustom, which throws on invalid input. Tests that need a reserved, built-in
// or empty profile therefore start from a valid one and change its fields afterwards.
MaintenanceProfile customProfile(const QString& id, const QString& title = QStringLiteral("Мой профиль")) {
    return MaintenanceProfileService::createCustom({QStringLiteral("logs")}, id, title);
}

// Builds raw JSON without any validation, so it can also describe profiles that must be refused.
// The exclusions, the confirmation flag and the permissions are left out, which makes the reader
// fall back on its defaults.
nlohmann::json profileJson(const std::string& id, const std::string& kind = "custom") {
    return {{"id", id}, {"title", "Профиль " + id}, {"kind", kind}, {"categories", {"logs", "trash"}}};
}

// Without a second argument the selection is written as JSON null, meaning that no profile is
// selected.
QByteArray exportFile(const std::vector<nlohmann::json>& profiles, const nlohmann::json& selected = nullptr) {
    const nlohmann::json file = {{"format", "kalvor-cleaner-maintenance-profiles-v1"},
                                 {"version", 1},
                                 {"selected_profile_id", selected},
                                 {"profiles", nlohmann::json(profiles)}};
    // The indented form puts a space after each colon. The "other version" import case replaces
    // the text "version": 1 including that space, so a compact dump would leave its file unchanged
    // and valid.
    return QByteArray::fromStdString(file.dump(2));
}

// The messages come back as a list in a fixed order, and validation goes on after the first
// failure, so one profile can yield several of them.
TEST(MaintenanceProfile, ValidationReportsEveryFailedCheckInOrder) {
    const auto profile = [](QString id, QString title, std::set<QString> categories) {
        MaintenanceProfile result;
        result.id = std::move(id);
        result.title = std::move(title);
        result.categories = std::move(categories);
        return result;
    };
    // The length limit from both sides: 51 characters pass, and the case that appends one more "a"
    // fails at 52.
    const QString longestId = QStringLiteral("a").repeated(51);
    // Besides the length, the identifiers cover upper case, a leading hyphen and a trailing
    // newline. The newline needs its own case because in Perl-style patterns "$" also matches just
    // before a final line break. A title of spaces and tabs counts as missing, and one unsupported
    // category is enough to refuse a profile that also has a supported one.
    const struct {
        MaintenanceProfile profile;
        QStringList messages;
    } cases[] = {
        {profile("my-profile_1.x", "Профиль", {"logs"}), {}},
        {profile(longestId, "Профиль", {"logs"}), {}},
        {profile(longestId + "a", "Профиль", {"logs"}), {invalidId}},
        {profile("ab", "Профиль", {"logs"}), {invalidId}},
        {profile("My-profile", "Профиль", {"logs"}), {invalidId}},
        {profile("-profile", "Профиль", {"logs"}), {invalidId}},
        {profile("profile\n", "Профиль", {"logs"}), {invalidId}},
        {profile("profile", " \t ", {}), {noTitle, noCategories}},
        {profile("profile", "Профиль", {"logs", "windows-registry"}), {unsupportedCategory}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.profile.validate(), testCase.messages) << testCase.profile.id.toStdString();
    }

    // Breaks two rules that depend on combinations of fields: permanent deletion with confirmation
    // switched off, and application data in a server profile. Neither hides the other.
    MaintenanceProfile unsafe = profile("server-profile", "Сервер", {"logs"});
    unsafe.kind = MaintenanceProfileKind::Server;
    unsafe.allowPermanentDeletion = true;
    unsafe.requiresConfirmation = false;
    unsafe.allowApplicationData = true;
    EXPECT_EQ(unsafe.validate(), (QStringList{permanentNeedsConfirmation, serverApplicationData}));
}

TEST(MaintenanceProfile, CreateCustomRefusesAnInvalidProfileWithAllItsMessages) {
    // A new custom profile starts with the cautious settings: confirmation required, and both
    // permissions off.
    const MaintenanceProfile created = customProfile("custom-1700000000000000");
    EXPECT_EQ(created.kind, MaintenanceProfileKind::Custom);
    EXPECT_TRUE(created.requiresConfirmation);
    EXPECT_FALSE(created.allowPermanentDeletion);
    EXPECT_FALSE(created.allowApplicationData);

    // The exception joins all validation messages with single spaces. Here the identifier is too
    // short, the title is empty and there are no categories, so three texts are expected. FAIL
    // leaves the test if nothing is thrown.
    try {
        MaintenanceProfileService::createCustom({}, "x", "");
        FAIL() << "no error";
    } catch (const MaintenanceProfileFormatError& error) {
        EXPECT_EQ(error.message(), invalidId + " " + noTitle + " " + noCategories);
    }
}

TEST(MaintenanceProfile, NineValidBuiltInProfiles) {
    const QList<MaintenanceProfile>& builtIns = MaintenanceProfileService::builtInProfiles();
    QStringList ids;
    for (const MaintenanceProfile& profile : builtIns) {
        ids.append(profile.id);
        EXPECT_TRUE(profile.validate().isEmpty()) << profile.id.toStdString();
        // The handoff profile is the one built-in that may touch application data; for the other
        // eight the flag must be off.
        EXPECT_EQ(profile.allowApplicationData, profile.id == "handoff");
    }
    // The order is part of the expectation, and the indexes below rely on it: 1 is "maximum-space"
    // and 7 is "server".
    EXPECT_EQ(ids, (QStringList{"safe", "maximum-space", "home", "work", "developer", "gaming", "laptop",
                                "server", "handoff"}));
    EXPECT_EQ(builtIns[1].categories.size(), 7u);
    EXPECT_EQ(maintenanceProfileKindName(builtIns[1].kind), "maximumSpace");
    EXPECT_EQ(builtIns[7].categories, std::set<QString>{"logs"});
}

TEST(MaintenanceProfile, JsonWritesSortedListsAndReadsLeniently) {
    MaintenanceProfile profile = customProfile("profile");
    // Both lists are filled in reverse order to show that the output is sorted regardless of how
    // they were filled.
    profile.categories = {"trash", "logs"};
    profile.exclusions = {"/b", "/a"};
    // Comparing the whole text also fixes the order of the keys. A plain nlohmann::json object
    // would sort them by name, so toJson has to return a type that keeps insertion order.
    EXPECT_EQ(profile.toJson().dump(),
              R"({"id":"profile","title":"Мой профиль","kind":"custom","categories":["logs","trash"],)"
              R"("exclusions":["/a","/b"],"requires_confirmation":true,"allow_permanent_deletion":false,)"
              R"("allow_application_data":false,"schedule":null})");
    // Going through text turns the result into the plain json type used for reading, and shows
    // that no field is lost on the way.
    EXPECT_EQ(MaintenanceProfile::fromJson(nlohmann::json::parse(profile.toJson().dump())), profile);

    // A missing title is tolerated, an unknown kind becomes Custom, the number 5 is dropped from
    // the categories and the repeated "logs" collapses into one entry. Reading does not validate:
    // this profile has no title, yet it is returned.
    const auto read = MaintenanceProfile::fromJson(
        nlohmann::json::parse(R"({"id":"p","kind":"nonsense","categories":[5,"logs","logs"]})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, MaintenanceProfileKind::Custom);
    EXPECT_EQ(read->categories, std::set<QString>{"logs"});
    // Leniency ends at a field of the wrong type: 1 is not taken as true and a single string is
    // not taken as a list. The result is then empty instead of a profile with defaults.
    EXPECT_FALSE(
        MaintenanceProfile::fromJson(nlohmann::json::parse(R"({"id":"p","requires_confirmation":1})")));
    EXPECT_FALSE(MaintenanceProfile::fromJson(nlohmann::json::parse(R"({"id":"p","categories":"logs"})")));
}

// Turns the asynchronous store calls into blocking ones, so that each step sees the finished
// effect of the one before.
class MaintenanceProfiles : public ::testing::Test {
  protected:
    MaintenanceProfileStoreState load() { return blockingWait(store_.load()); }
    bool save(const MaintenanceProfileStoreState& state) { return blockingWait(store_.save(state)); }
    MaintenanceProfileImportResult import(const QString& path) {
        return blockingWait(store_.importJson(path));
    }
    // Bypasses save(), which would refuse much of what the load tests need to find on disk.
    void writeStoreFile(const nlohmann::json& file) {
        writeTestFile(MaintenanceProfileStore::storePath(), QByteArray::fromStdString(file.dump()));
    }

    // Declared before the store, so the temporary home exists when the store is built and is
    // removed only after the store is gone.
    TemporaryHome home_;
    // 2026-03-01T09:05:07Z
    MaintenanceProfileStore store_{
        [] { return system_clock::time_point(sys_days{2026y / March / 1} + 9h + 5min + 7s); }};
};

TEST_F(MaintenanceProfiles, LoadKeepsOnlyValidCustomProfilesWithNewIds) {
    // Two of the seven entries survive. "safe" is a reserved identifier, the second "mine" is a
    // repeat, "theirs" has a built-in kind, "x" is too short and 42 is not an object. "mixed" is
    // kept although it names no kind, and only loses its category 5.
    writeStoreFile({{"version", 1},
                    {"selected_profile_id", "safe"},
                    {"profiles",
                     {profileJson("safe"),
                      profileJson("mine"),
                      profileJson("mine"),
                      profileJson("theirs", "safe"),
                      profileJson("x"),
                      42,
                      {{"id", "mixed"}, {"title", "Смешанный"}, {"categories", {5, "logs"}}}}}});

    const MaintenanceProfileStoreState state = load();

    // The selection may name a built-in profile even though the entry with that identifier was
    // dropped from the list.
    EXPECT_EQ(state.selectedProfileId, QStringLiteral("safe"));
    ASSERT_EQ(state.profiles.size(), 2);
    EXPECT_EQ(state.profiles[0].id, "mine");
    EXPECT_EQ(state.profiles[1].id, "mixed");
    EXPECT_EQ(state.profiles[1].categories, std::set<QString>{"logs"});
}

TEST_F(MaintenanceProfiles, AWronglyTypedSelectionEmptiesTheWholeState) {
    // The number 3 as the selection discards the valid profile "mine" too, unlike a bad entry in
    // the list, which is dropped alone.
    writeStoreFile({{"version", 1}, {"selected_profile_id", 3}, {"profiles", {profileJson("mine")}}});
    EXPECT_EQ(load(), MaintenanceProfileStoreState{});
    // Truncated JSON ends in the same empty state, so a caller of load() cannot tell it from a
    // store without content.
    writeTestFile(MaintenanceProfileStore::storePath(), "{\"profiles\": [");
    EXPECT_EQ(load(), MaintenanceProfileStoreState{});
}

TEST_F(MaintenanceProfiles, SaveRefusesReservedRepeatedOrInvalidProfilesBeforeWriting) {
    MaintenanceProfile reserved = customProfile("mine");
    reserved.id = "safe";
    MaintenanceProfile builtInKind = customProfile("other");
    builtInKind.kind = MaintenanceProfileKind::Home;
    MaintenanceProfile invalid = customProfile("other");
    invalid.categories.clear();
    // Each refused profile is paired with a valid "mine", so a single bad entry has to stop the
    // whole save. The last one is valid by itself and fails only because its identifier is
    // repeated.
    for (const MaintenanceProfile& refused : {reserved, builtInKind, invalid, customProfile("mine")}) {
        EXPECT_FALSE(save({{customProfile("mine"), refused}, std::nullopt}));
    }
    EXPECT_FALSE(QFile::exists(MaintenanceProfileStore::storePath()));

    // "work" is a built-in identifier and not in the saved list; the selection still survives the
    // round trip.
    const MaintenanceProfileStoreState state{{customProfile("mine"), customProfile("other")}, "work"};
    ASSERT_TRUE(save(state));
    EXPECT_EQ(load(), state);
    // Only the owner may read or write the file.
    EXPECT_EQ(fileMode(MaintenanceProfileStore::storePath()), 0600u);
    EXPECT_TRUE(
        readTestFile(MaintenanceProfileStore::storePath())
            .startsWith("{\n  \"version\": 1,\n  \"selected_profile_id\": \"work\",\n  \"profiles\": [\n"));
}

TEST_F(MaintenanceProfiles, ImportAddsNewProfilesAndSkipsExistingIds) {
    MaintenanceProfile existing = customProfile("existing", "Старое название");
    ASSERT_TRUE(save({{existing}, std::nullopt}));
    writeTestFile(
        home_.path() + "/profiles.json",
        exportFile({profileJson("first"), profileJson("existing"), profileJson("second")}, "second"));

    // The surrounding spaces are trimmed and "~" is expanded to the home directory before the file
    // is opened.
    const MaintenanceProfileImportResult result = import("  ~/profiles.json ");

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.message, std::nullopt);
    const MaintenanceProfileStoreState state = load();
    ASSERT_EQ(state.profiles.size(), 3);
    // The profile already stored keeps its place and its old title; the file's version of
    // "existing" is skipped, not merged. New profiles follow in file order.
    EXPECT_EQ(state.profiles[0], existing);
    EXPECT_EQ(state.profiles[1].id, "first");
    EXPECT_EQ(state.profiles[2].id, "second");
    // Nothing was selected before the import, so the choice in the file is taken over.
    EXPECT_EQ(state.selectedProfileId, QStringLiteral("second"));
}

TEST_F(MaintenanceProfiles, ImportKeepsTheCurrentSelectionAndIgnoresAForeignOne) {
    // A file without profiles is a successful import of nothing. Its selection "elsewhere" matches
    // no known profile and is ignored.
    writeTestFile(home_.path() + "/empty.json", exportFile({}, "elsewhere"));
    const MaintenanceProfileImportResult empty = import(home_.path() + "/empty.json");
    EXPECT_TRUE(empty.success);
    EXPECT_EQ(empty.imported, 0);
    EXPECT_EQ(empty.skipped, 0);
    EXPECT_EQ(load().selectedProfileId, std::nullopt);

    // With "work" already selected, the file's wish for "first" has no effect, although that
    // profile is imported.
    ASSERT_TRUE(save({{}, "work"}));
    writeTestFile(home_.path() + "/one.json", exportFile({profileJson("first")}, "first"));
    EXPECT_TRUE(import(home_.path() + "/one.json").success);
    EXPECT_EQ(load().selectedProfileId, QStringLiteral("work"));
}

TEST_F(MaintenanceProfiles, ImportRefusesAWholeFileForOneBadProfile) {
    ASSERT_TRUE(save({{customProfile("existing")}, std::nullopt}));
    const MaintenanceProfileStoreState before = load();
    nlohmann::json wronglyTyped = profileJson("typed");
    wronglyTyped["requires_confirmation"] = "yes";
    nlohmann::json kindless = profileJson("kindless");
    // Import is stricter than load here: load() takes a profile without a kind as custom, while
    // import refuses the file.
    kindless.erase("kind");
    nlohmann::json invalid = profileJson("invalid");
    invalid["categories"] = nlohmann::json::array();

    // Several files put the valid "first" ahead of the bad entry, so importing entry by entry
    // would show up in the counts or in the stored state. A built-in identifier is an error here,
    // unlike the identifier of a stored custom profile, which is merely skipped.
    const struct {
        const char* name;
        QByteArray file;
        QString message;
    } cases[] = {
        {"built-in kind", exportFile({profileJson("first"), profileJson("second", "safe")}), customOnly},
        {"missing kind", exportFile({profileJson("first"), kindless}), customOnly},
        {"built-in id", exportFile({profileJson("safe")}), invalidProfile},
        {"repeated id", exportFile({profileJson("first"), profileJson("first")}), invalidProfile},
        {"invalid", exportFile({invalid}), invalidProfile},
        {"not an object", exportFile({profileJson("first"), "text"}),
         "Файл профилей содержит повреждённые данные."},
        {"wrong type", exportFile({wronglyTyped}), "Не удалось прочитать файл профилей."},
        {"wrong selection", exportFile({profileJson("first")}, 5), "Не удалось прочитать файл профилей."},
        {"not json", "{", "Не удалось прочитать файл профилей."},
        {"other format", R"({"format":"other","version":1,"profiles":[]})",
         "Формат файла профилей не поддерживается."},
        {"other version", exportFile({}).replace("\"version\": 1", "\"version\": 2"),
         "Формат файла профилей не поддерживается."},
    };
    for (const auto& testCase : cases) {
        writeTestFile(home_.path() + "/import.json", testCase.file);
        const MaintenanceProfileImportResult result = import(home_.path() + "/import.json");
        EXPECT_FALSE(result.success) << testCase.name;
        EXPECT_EQ(result.imported, 0) << testCase.name;
        EXPECT_EQ(result.skipped, 0) << testCase.name;
        EXPECT_EQ(result.message, testCase.message) << testCase.name;
    }
    // All cases ran against the same store, so one comparison at the end covers every refused
    // file.
    EXPECT_EQ(load(), before);

    EXPECT_EQ(import(home_.path() + "/missing.json").message, QStringLiteral("Файл профилей не найден."));
    // A directory is reported like a missing file.
    EXPECT_EQ(import(home_.path()).message, QStringLiteral("Файл профилей не найден."));
}

TEST_F(MaintenanceProfiles, ExportWritesTheCustomProfilesToDownloads) {
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing, so the restore below can tell the two apart. In POSIX notation "UTC-3" lies three
    // hours east of UTC: the clock's 09:05:07Z becomes 12:05:07 in the file name.
    const QByteArray localZone = qgetenv("TZ");
    ::setenv("TZ", "UTC-3", 1);
    ::tzset();
    const std::optional<QString> emptyPath = blockingWait(store_.exportJson());
    // The zone is restored before the first assertion, since a failing ASSERT leaves the test at
    // once and would carry the changed zone into later tests.
    localZone.isNull() ? ::unsetenv("TZ") : ::setenv("TZ", localZone.constData(), 1);
    ::tzset();

    ASSERT_EQ(emptyPath, home_.path() + "/Downloads/kalvor-cleaner-profiles-20260301120507.json");
    EXPECT_EQ(readTestFile(*emptyPath), QByteArray(R"({
  "format": "kalvor-cleaner-maintenance-profiles-v1",
  "version": 1,
  "selected_profile_id": null,
  "profiles": []
})"));

    ASSERT_TRUE(save({{customProfile("mine")}, "mine"}));
    // This export runs in the restored local zone, so its file name depends on the machine and is
    // not compared.
    const std::optional<QString> path = blockingWait(store_.exportJson());
    ASSERT_TRUE(path);
    // With the store file gone, the profile and the selection can only come from the exported
    // file. Otherwise "mine" would be skipped as existing.
    ASSERT_TRUE(QFile::remove(MaintenanceProfileStore::storePath()));
    const MaintenanceProfileImportResult result = import(*path);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(load(), (MaintenanceProfileStoreState{{customProfile("mine")}, "mine"}));
}

}  // namespace

/*
 * Checks how the settings file is read, written and protected from loss, using a temporary home
 * folder. Reading has two outcomes: a sound file is taken key by key with defaults for the gaps,
 * and a damaged one is ignored as a whole. Saving writes the complete record at version 6 and
 * first moves a damaged file aside. The parameterised cases cover reading, the remaining tests
 * cover saving and copying.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "domain/settings/app_settings_service.h"
#include "platform/app_storage.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

class AppSettingsFile : public ::testing::Test {
  protected:
    AppSettings load() const { return blockingWait(service_.load()); }
    bool save(const AppSettings& settings) const { return blockingWait(service_.save(settings)); }
    void writeSettingsFile(const QByteArray& text) const {
        writeTestFile(AppSettingsService::defaultPath(), text);
    }

    // Declared before the service so that it is built first and destroyed last, which keeps the
    // service within the temporary home for its whole life.
    TemporaryHome home_;
    AppSettingsService service_;
};

TEST_F(AppSettingsFile, NoFileGivesTheDefaultsRecord) {
    const AppSettings settings = load();
    EXPECT_EQ(settings, AppSettings{});
    EXPECT_EQ(settings.language, QStringLiteral("Русский"));
    EXPECT_FALSE(settings.startWithSystem);
    EXPECT_TRUE(settings.deletePermanently);
    EXPECT_TRUE(settings.emptyTrashAfterCleanup);
}

struct ReadingCase {
    const char* name;
    const char* text;
    // Null when the file must be ignored as a whole.
    std::optional<bool> startWithSystem;
};

class AppSettingsReading : public AppSettingsFile, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(AppSettingsReading, ReadsTheFileOrIgnoresItAsAWhole) {
    writeSettingsFile(GetParam().text);
    const AppSettings settings = load();
    // An ignored file gives the plain defaults, where startWithSystem is false. That differs from
    // an empty object, which counts as a readable file and gives true.
    if (!GetParam().startWithSystem) {
        EXPECT_EQ(settings, AppSettings{});
        return;
    }
    // Starting from the defaults and changing one field also checks that no other setting was
    // affected.
    AppSettings expected;
    expected.startWithSystem = *GetParam().startWithSystem;
    EXPECT_EQ(settings, expected);
}

// A stored false counts in version 6 but not in version 2 or with a null version, where the result
// is true. An absent or null key in version 6 also gives true. One value of the wrong type
// discards the whole file, and so does the version 6.0, because it is a real number and not an
// integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppSettingsReading,
    ::testing::Values(
        ReadingCase{"EmptyObject", "{}", true},
        ReadingCase{"Version2Off", R"({"version": 2, "start_with_system": false})", true},
        ReadingCase{"Version6Off", R"({"version": 6, "start_with_system": false})", false},
        ReadingCase{"Version6Missing", R"({"version": 6})", true},
        ReadingCase{"Version6Null", R"({"version": 6, "start_with_system": null})", true},
        ReadingCase{"NullVersionCountsAs1", R"({"version": null, "start_with_system": false})", true},
        ReadingCase{"NullsTakeDefaults", R"({"version": 6, "dark_mode": null, "language": null})", true},
        ReadingCase{"TextInsteadOfBoolean", R"({"version": 6, "dark_mode": "yes"})", std::nullopt},
        ReadingCase{"TextVersion", R"({"version": "6", "start_with_system": false})", std::nullopt},
        ReadingCase{"RealVersion", R"({"version": 6.0})", std::nullopt},
        ReadingCase{"NumberLanguage", R"({"version": 6, "language": 1})", std::nullopt},
        ReadingCase{"NotAnObject", "[]", std::nullopt},
        ReadingCase{"NotJson", "{\"version\": 6", std::nullopt},
        ReadingCase{"NotUtf8", "{\"version\": 6, \"language\": \"\xff\"}", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppSettingsFile, KeepsAnUnknownLanguageAndDropsUnknownKeysOnTheNextSave) {
    // A version above 6 is still read, and its false for start_with_system is respected.
    writeSettingsFile(R"({"version": 9, "language": "Klingon", "dark_mode": false, "start_with_system": false,
                          "future_key": [1, 2]})");
    const AppSettings settings = load();
    EXPECT_EQ(settings.language, QStringLiteral("Klingon"));
    EXPECT_FALSE(settings.darkMode);
    EXPECT_FALSE(settings.startWithSystem);

    ASSERT_TRUE(save(settings));
    const QByteArray written = readTestFile(AppSettingsService::defaultPath());
    EXPECT_TRUE(written.contains("\"version\": 6"));
    // The unknown key has no field in AppSettings to carry it, so it is lost between loading and
    // saving.
    EXPECT_FALSE(written.contains("future_key"));
}

TEST_F(AppSettingsFile, SaveWritesTheKeysInOrderWithTwoSpacesAndNoTrailingNewline) {
    AppSettings settings;
    settings.language = QStringLiteral("English");
    settings.diagnostics = true;
    settings.weeklyCleanup = true;
    ASSERT_TRUE(save(settings));

    const QString path = AppSettingsService::defaultPath();
    // The comparison is byte for byte, so a change in key order, indentation or the final line
    // break fails here.
    EXPECT_EQ(readTestFile(path), QByteArray(R"({
  "version": 6,
  "language": "English",
  "dark_mode": true,
  "auto_check": true,
  "notifications": true,
  "diagnostics": true,
  "start_with_system": false,
  "weekly_scan": false,
  "weekly_cleanup": true,
  "navigation_collapsed": false,
  "delete_permanently": true,
  "empty_trash_after_cleanup": true,
  "include_other_user_accounts": false,
  "enable_onec_server_cache_cleanup": false
})"));
    // Reading and writing for the owner, nothing for anyone else.
    EXPECT_EQ(fileMode(path), 0600u);
    // A single entry also shows that saving leaves no temporary file behind.
    EXPECT_EQ(folderEntries(AppStorage::dataDirectory()), QStringList{"settings.json"});
    // start_with_system is false here and survives the round trip because the file states version
    // 6.
    EXPECT_EQ(load(), settings);
}

// The defaults a damaged file loads as must never silently replace it.
TEST_F(AppSettingsFile, ADamagedFileIsMovedAsideBeforeTheFirstSave) {
    // This is valid JSON with one value of the wrong type, so damage covers more than broken
    // syntax.
    writeSettingsFile(R"({"version": 6, "dark_mode": "yes"})");
    // Nothing is loaded beforehand, so save itself must notice the damage and move the file.
    ASSERT_TRUE(save(AppSettings{}.copyWith({.weeklyScan = true})));

    const QDir data(AppStorage::dataDirectory());
    const QStringList aside = data.entryList({"settings.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The copy must hold the original bytes, so that the user's settings can still be recovered by
    // hand.
    EXPECT_EQ(readTestFile(data.filePath(aside.first())), R"({"version": 6, "dark_mode": "yes"})");
    EXPECT_TRUE(load().weeklyScan);
    // False means there was nothing to move, so a sound file is not set aside on a later call.
    EXPECT_FALSE(blockingWait(service_.setAsideDamaged())) << "the saved file is sound";
}

TEST_F(AppSettingsFile, SaveFailsWhereAFileBlocksTheDataDirectory) {
    // A file stands where a parent folder is needed, so the data directory cannot be created. save
    // must report this as false.
    writeTestFile(home_.path() + "/Library/Application Support", "not a folder");
    EXPECT_FALSE(save(AppSettings{}));
}

TEST(AppSettings, CopyWithReplacesOnlyTheGivenFields) {
    AppSettings original;
    // The source differs from the defaults in several fields, so a copy that began from a default
    // record would not pass.
    original.language = QStringLiteral("Deutsch");
    original.diagnostics = true;
    original.startWithSystem = true;
    original.deletePermanently = false;

    // darkMode is true by default and given as false here, so an explicit false must not be taken
    // for a field left out.
    const AppSettings copy = original.copyWith({.darkMode = false, .navigationCollapsed = true});

    AppSettings expected = original;
    expected.darkMode = false;
    expected.navigationCollapsed = true;
    EXPECT_EQ(copy, expected);
}

}  // namespace

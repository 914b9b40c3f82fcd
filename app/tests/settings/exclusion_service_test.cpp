/*
 * Checks that ExclusionService stores excluded paths and site keys in a stable form, answers which
 * paths are covered, and does not lose entries when a file is damaged. The tests go through the
 * fixture's blocking wrappers and then read the JSON files directly, so both the answers and the
 * stored bytes are pinned. Files live in a temporary home, and a fixed clock makes the names of
 * set-aside copies predictable.
 */
#include "domain/settings/exclusion_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

using namespace std::chrono;

// 2026-03-01T09:05:07.250Z
const system_clock::time_point fixedNow = sys_days{2026y / March / 1} + 9h + 5min + 7s + 250ms;

// The two folders share the text prefix "Reports", which lets the tests tell real containment from
// a plain prefix match. home_ is declared before exclusions_ so that the temporary home is in
// place when the service is built.
class ExclusionServiceTest : public ::testing::Test {
  protected:
    ExclusionServiceTest() {
        QDir().mkpath(home_.path() + "/Documents/Reports");
        QDir().mkpath(home_.path() + "/Documents/ReportsOld");
        writeTestFile(home_.path() + "/Documents/Reports/q1.txt", "q1");
    }

    QString home(const QString& relative) const { return home_.path() + '/' + relative; }
    QStringList load() { return blockingWait(exclusions_.load()); }
    bool add(const QString& path) { return blockingWait(exclusions_.add(path)); }
    QSet<QString> excluded(const QStringList& paths) {
        return blockingWait(exclusions_.excludedPaths(paths));
    }

    TemporaryHome home_;
    ExclusionService exclusions_{[] { return fixedNow; }};
};

TEST_F(ExclusionServiceTest, AFolderCoversWhatLiesBelowItButNotItsNamesakes) {
    // The surrounding spaces and the trailing slash are dropped before the path is stored.
    ASSERT_TRUE(add("  " + home("Documents/Reports/") + " "));

    EXPECT_EQ(load(), QStringList{home("Documents/Reports")});
    // The comparison is byte for byte: two-space indentation, "version" ahead of "paths" and no
    // final newline.
    EXPECT_EQ(
        readTestFile(ExclusionService::pathsFilePath()),
        "{\n  \"version\": 1,\n  \"paths\": [\n    \"" + home("Documents/Reports").toUtf8() + "\"\n  ]\n}");
    EXPECT_EQ(fileMode(ExclusionService::pathsFilePath()), 0600u);

    // The first four are covered: the folder itself, a file in it, a missing file deeper down and
    // a spelling with "./". "ReportsOld" begins with the same text but is a different folder, and
    // neither the parent nor an empty text counts as covered.
    const QStringList asked{home("Documents/Reports"),
                            home("Documents/Reports/q1.txt"),
                            home("Documents/Reports/deep/missing.log"),
                            home("Documents/./Reports/q1.txt"),
                            home("Documents/ReportsOld"),
                            home("Documents/ReportsOld/a"),
                            home("Documents"),
                            ""};
    // The texts come back exactly as given.
    EXPECT_EQ(excluded(asked), (QSet<QString>{asked[0], asked[1], asked[2], asked[3]}));
}

TEST_F(ExclusionServiceTest, ALinkIsStoredAsTheFolderItPointsTo) {
    ASSERT_EQ(::symlink(QFile::encodeName(home("Documents/Reports")).constData(),
                        QFile::encodeName(home("latest")).constData()),
              0);
    ASSERT_TRUE(add(home("latest")));
    EXPECT_EQ(load(), QStringList{home("Documents/Reports")});
    // The asked paths are resolved too: latest/q1.txt leads to Documents/Reports/q1.txt, which
    // lies below the stored folder.
    EXPECT_EQ(excluded({home("latest/q1.txt"), home("Documents/Reports/q1.txt")}).size(), 2);
}

TEST_F(ExclusionServiceTest, PathsThatDoNotExistAreMadeAbsoluteAndNothingElse) {
    // Relative text is resolved against the current directory, which belongs to the whole process,
    // so it is put back afterwards.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home("Documents")));
    ASSERT_TRUE(add("later/../draft.txt"));
    ASSERT_TRUE(add("/nowhere/x/"));
    QDir::setCurrent(previous);

    // "later/.." stays in the text because no such folder exists, while "/nowhere/x/" only loses
    // its slash. Sorting is needed as the temporary home's place relative to "/nowhere" is not
    // fixed.
    QStringList expected{"/nowhere/x", home("Documents/later/../draft.txt")};
    expected.sort();
    EXPECT_EQ(load(), expected);
    EXPECT_FALSE(add("   "));
}

TEST_F(ExclusionServiceTest, TheRootCoversEveryAbsolutePath) {
    ASSERT_TRUE(add("/"));
    EXPECT_EQ(load(), QStringList{"/"});
    // The root already ends in a slash. Appending another before comparing would give "//", with
    // which "/etc/hosts" does not begin.
    EXPECT_EQ(excluded({"/", "/etc/hosts", home("missing")}).size(), 3);
}

TEST_F(ExclusionServiceTest, ReadingKeepsTextEntriesInCanonicalFormEachOnce) {
    // The numbers, the null and the empty text are dropped, and the two spellings of Reports
    // become one entry. The unfamiliar version number does not stop the reading.
    writeTestFile(ExclusionService::pathsFilePath(),
                  R"({"version": 7, "paths": [1, 2.5, ")" + home("Documents/Reports/").toUtf8() + R"(", ")" +
                      home("Documents/Reports").toUtf8() + R"(", "", null]})");
    EXPECT_EQ(load(), QStringList{home("Documents/Reports")});

    // Removing what is not there still writes the file.
    EXPECT_TRUE(blockingWait(exclusions_.remove(home("Documents/ReportsOld"))));
    EXPECT_EQ(load(), QStringList{home("Documents/Reports")});
    // remove() brings its argument into the same form as add(), so the trailing slash still
    // matches the stored entry.
    EXPECT_TRUE(blockingWait(exclusions_.remove(home("Documents/Reports/"))));
    EXPECT_TRUE(load().isEmpty());
}

TEST_F(ExclusionServiceTest, ADamagedFileIsReadFromItsBackupAndMovedAsideBeforeAChange) {
    const struct {
        const char* name;
        QByteArray contents;
    } damages[] = {
        {"not JSON", "{\"version\": 1, \"paths\": [\"/kept/by/user\""},
        {"not an object", "[\"/kept/by/user\"]"},
        {"no list", "{\"version\": 1, \"paths\": \"/kept/by/user\"}"},
    };
    const QString file = ExclusionService::pathsFilePath();
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        // The clock is fixed, so each round would use the same set-aside name. A copy left from
        // the round before would block the move.
        QDir(QFileInfo(file).absolutePath()).removeRecursively();
        writeTestFile(file, damage.contents);
        writeTestFile(file + ".bak", R"({"version": 1, "paths": ["/from/backup"]})");
        EXPECT_EQ(load(), QStringList{"/from/backup"});

        ASSERT_TRUE(add("/added"));
        // The change builds on the backup's entries; starting from an empty list would lose
        // "/from/backup".
        EXPECT_EQ(load(), (QStringList{"/added", "/from/backup"}));
        const QString aside = file + ".corrupt-20260301-090507-250";
        EXPECT_EQ(readTestFile(aside), damage.contents);
        // The backup is no longer there after the change; the new file and the damaged copy
        // remain.
        EXPECT_EQ(folderEntries(QFileInfo(file).absolutePath()),
                  (QStringList{"exclusions.json", "exclusions.json.corrupt-20260301-090507-250"}));
    }
}

TEST_F(ExclusionServiceTest, ADamagedFileThatCannotBeMovedAsideIsNotOverwritten) {
    const QString file = ExclusionService::pathsFilePath();
    writeTestFile(file, "{broken");
    // An earlier copy already holds the name the damaged file would move to.
    writeTestFile(file + ".corrupt-20260301-090507-250", "earlier");
    EXPECT_TRUE(load().isEmpty());
    // With no backup and no free name, writing would destroy the only copy of the damaged
    // contents, so the change is refused.
    EXPECT_FALSE(add("/added"));
    EXPECT_EQ(readTestFile(file), "{broken");
    EXPECT_EQ(readTestFile(file + ".corrupt-20260301-090507-250"), "earlier");
}

TEST_F(ExclusionServiceTest, AFailedWriteReportsFalse) {
    // A file where the data folder should be.
    writeTestFile(home("Library/Application Support"), "in the way");
    // A regular file stands where a folder is needed, so neither list can be written.
    EXPECT_FALSE(add("/added"));
    EXPECT_FALSE(blockingWait(exclusions_.addDomainExclusion("chrome")));
}

TEST_F(ExclusionServiceTest, SiteEntriesAreTrimmedAndLimitedInLength) {
    // The key is four fields joined by the control character 0x1f. Trimming touches only the ends,
    // so the separators survive.
    const QString key = QStringList{"chrome", "Default", "example.com", "cookies"}.join(QChar(0x1f));
    const QString longest(1024, QLatin1Char('k'));
    EXPECT_TRUE(blockingWait(exclusions_.addDomainExclusion("  " + key + "\n")));
    EXPECT_TRUE(blockingWait(exclusions_.addDomainExclusion(longest)));
    // 1024 characters is the longest key accepted; this one has 1025.
    EXPECT_FALSE(blockingWait(exclusions_.addDomainExclusion(longest + 'k')));
    EXPECT_FALSE(blockingWait(exclusions_.addDomainExclusion("   ")));
    EXPECT_EQ(blockingWait(exclusions_.loadDomainExclusions()), (QSet<QString>{key, longest}));

    const nlohmann::json stored =
        nlohmann::json::parse(readTestFile(ExclusionService::domainsFilePath()).toStdString());
    EXPECT_EQ(stored.at("domain_keys").size(), 2);
    EXPECT_EQ(stored.at("domain_keys").at(0), key.toStdString());  // "c" sorts before "k"
    EXPECT_EQ(fileMode(ExclusionService::domainsFilePath()), 0600u);

    EXPECT_TRUE(blockingWait(exclusions_.removeDomainExclusion(" " + key)));
    EXPECT_EQ(blockingWait(exclusions_.loadDomainExclusions()), QSet<QString>{longest});

    // Reading applies the same rules as adding: " spaced " is trimmed, while the empty text, the
    // number and the key of 1025 characters are dropped.
    writeTestFile(ExclusionService::domainsFilePath(),
                  R"({"domain_keys": [" spaced ", "", 5, ")" + (longest + 'k').toUtf8() + R"("]})");
    EXPECT_EQ(blockingWait(exclusions_.loadDomainExclusions()), QSet<QString>{"spaced"});
}

TEST_F(ExclusionServiceTest, NoSpaceIsSpentOnFilesUntilTheFirstChange) {
    EXPECT_TRUE(load().isEmpty());
    EXPECT_TRUE(excluded({"/anything"}).isEmpty());
    EXPECT_TRUE(blockingWait(exclusions_.loadDomainExclusions()).isEmpty());
    // Reading must not even create the data folder; only a change may do that.
    EXPECT_FALSE(QFileInfo::exists(AppStorage::dataDirectory()));
}

}  // namespace

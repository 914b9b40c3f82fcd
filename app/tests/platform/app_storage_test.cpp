/*
 * Checks where application data is kept: under the home directory, or under the temporary folder
 * when there is no home. Each test sets the environment first, because the paths are worked out
 * from it.
 */
#include "platform/app_storage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "scoped_environment.h"

namespace {

// Dot segments are dropped, not resolved, so "../../etc/passwd" ends up as etc/passwd below the
// base. Backslashes count as separators and doubled ones collapse.
TEST(AppStorage, DataPathsStayInsideTheDataDirectory) {
    const ScopedEnvironment home("HOME", QStringLiteral("/home/someone"));
    const QString base = QStringLiteral("/home/someone/Library/Application Support/Kalvor Ravirov");
    EXPECT_EQ(AppStorage::dataDirectory(), base);
    EXPECT_EQ(AppStorage::dataPath("logs/operations.jsonl"), base + "/logs/operations.jsonl");
    EXPECT_EQ(AppStorage::dataPath("../../etc/passwd"), base + "/etc/passwd");
    EXPECT_EQ(AppStorage::dataPath("a\\.\\b//c"), base + "/a/b/c");
    EXPECT_EQ(AppStorage::dataPath("/../."), base + "/");
}

TEST(AppStorage, EmptyHomeIsUsedAsItIs) {
    const ScopedEnvironment home("HOME", QString());
    EXPECT_EQ(AppStorage::dataDirectory(), QStringLiteral("/Library/Application Support/Kalvor Ravirov"));
}

TEST(AppStorage, NoHomeMeansTheTemporaryFolder) {
    const QTemporaryDir temporary;
    const ScopedEnvironment home("HOME", std::nullopt);
    const ScopedEnvironment tmpdir("TMPDIR", temporary.path());
    EXPECT_EQ(AppStorage::homeDirectory(), std::nullopt);
    // The expected path is canonical because a temporary folder may be reached through a link.
    EXPECT_EQ(
        AppStorage::dataPath("settings.json"),
        QDir(temporary.path()).canonicalPath() + "/Library/Application Support/Kalvor Ravirov/settings.json");
}

}  // namespace

/*
 * Pins where AppStorage puts its data directory for a set, an empty and an absent HOME, and how a
 * relative path is cleaned before it is joined to that directory. The tests change the process
 * environment and leave it changed, so a new test must set each variable it depends on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/app_storage.h"

namespace {

TEST(AppStorage, DataPathsStayInsideTheDataDirectory) {
    ::setenv("HOME", "/home/someone", 1);
    const QString base = QStringLiteral("/home/someone/Library/Application Support/Kalvor Ravirov");
    EXPECT_EQ(AppStorage::dataDirectory(), base);
    EXPECT_EQ(AppStorage::dataPath("logs/operations.jsonl"), base + "/logs/operations.jsonl");
    // Parent segments are dropped, not resolved: "../../etc/passwd" keeps etc and passwd, both
    // below the base.
    EXPECT_EQ(AppStorage::dataPath("../../etc/passwd"), base + "/etc/passwd");
    EXPECT_EQ(AppStorage::dataPath("a\\.\\b//c"), base + "/a/b/c");
    EXPECT_EQ(AppStorage::dataPath("/../."), base + "/");
}

TEST(AppStorage, EmptyHomeIsUsedAsItIs) {
    ::setenv("HOME", "", 1);
    EXPECT_EQ(AppStorage::dataDirectory(), QStringLiteral("/Library/Application Support/Kalvor Ravirov"));
}

TEST(AppStorage, NoHomeMeansTheTemporaryFolder) {
    const QTemporaryDir temporary;
    ::unsetenv("HOME");
    ::setenv("TMPDIR", QFile::encodeName(temporary.path()).constData(), 1);
    EXPECT_EQ(AppStorage::homeDirectory(), std::nullopt);
    EXPECT_EQ(AppStorage::dataPath("settings.json"),
              QDir(temporary.path()).canonicalPath() + "/Library/Application Support/Kalvor Ravirov/settings.json");
}

}  // namespace

/*
 * Checks the plain rules behind the duplicates page: which path of a group counts as its original,
 * which category the group falls in, and what the counters and the selection add up to. Groups are
 * built in memory, so no disk or bridge takes part. The ordering comes first because the rest
 * leans on it: the first ordered path is the original, and the paths after it are copies. A choice
 * made by the reader is kept by group digest and overrides the ordering.
 */
#include "domain/storage/duplicate_rules.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "domain/cleanup/row_selection_controller.h"
#include "qt_printers.h"
#include "ui/pages/storage/duplicate_texts.h"

namespace {

// Every group built here has the digest "d1", so one entry in ChosenOriginals speaks for whichever
// group a test passes in. Times run parallel to the paths and may be shorter or empty.
DuplicateGroupResult group(const QStringList& paths, QList<std::optional<qint64>> times = {},
                           qint64 sizeBytes = 10) {
    return {QStringLiteral("d1"), QStringLiteral("10 Б"), sizeBytes, paths, {}, std::move(times)};
}

TEST(DuplicateRulesTest, OrdersPathsByFolderThenTimeThenText) {
    struct Case {
        const char* name;
        DuplicateGroupResult group;
        QStringList ordered;
    };
    // A folder's rank is compared before time: the Desktop copy with time 9000 leads the Movies
    // copy with time 1000. Time decides within equal rank, and text settles what is left.
    const QList<Case> cases{
        {"a working folder before a newer time elsewhere",
         group({"/Users/u/Movies/a.jpg", "/Users/u/Desktop/a.jpg"}, {1000, 9000}),
         {"/Users/u/Desktop/a.jpg", "/Users/u/Movies/a.jpg"}},
        {"downloads last, whatever its time",
         group({"/Users/u/Downloads/b", "/Users/u/Pictures/b"}, {1000, 5000}),
         {"/Users/u/Pictures/b", "/Users/u/Downloads/b"}},
        {"the older time first", group({"/x/2", "/x/1"}, {2000, 1000}), {"/x/1", "/x/2"}},
        {"a known time before none", group({"/x/1", "/x/2"}, {std::nullopt, 5000}), {"/x/2", "/x/1"}},
        {"no times: by text, capitals first", group({"/a/x", "/A/x"}), {"/A/x", "/a/x"}},
        {"documents before cache in one path",
         group({"/x/cache/f", "/u/Documents/cache/f"}, {1, 2}),
         {"/u/Documents/cache/f", "/x/cache/f"}},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(orderedDuplicatePaths(entry.group, {}), entry.ordered) << entry.name;
    }
    // The folder name only ends in "Documents", so this pins the value for a name that is not an
    // exact match.
    EXPECT_EQ(duplicatePathPriority("/Users/u/MyDocuments/f"), 1);
}

TEST(DuplicateRulesTest, AChosenOriginalLeadsWhileItIsInTheGroup) {
    const DuplicateGroupResult found = group({"/x/1", "/x/2", "/x/3"}, {1, 2, 3});
    ChosenOriginals chosen{{"d1", "/x/3"}};
    EXPECT_EQ(orderedDuplicatePaths(found, chosen), (QStringList{"/x/3", "/x/1", "/x/2"}));
    // The chosen path is no longer among the group's paths, so the order falls back to the times
    // 1, 2, 3.
    chosen["d1"] = "/x/gone";
    EXPECT_EQ(orderedDuplicatePaths(found, chosen), (QStringList{"/x/1", "/x/2", "/x/3"}));
    // The empty group adds no protected path, and the group without times yields "/y/a" by text.
    const DuplicateScanResult scan{{found, group({}), group({"/y/b", "/y/a"})}, "core", 0, false, ""};
    EXPECT_EQ(protectedOriginalPaths(&scan, {}), (QSet<QString>{"/x/1", "/y/a"}));
    EXPECT_TRUE(protectedOriginalPaths(nullptr, {}).isEmpty());
}

TEST(DuplicateRulesTest, CategoryFollowsTheOriginalsExtension) {
    // Case does not matter, a double ending such as ".tar.bz2" counts as an archive, and the
    // leading dot of ".profile" does not start an extension.
    const QList<std::pair<QString, DuplicateCategory>> cases{
        {"/p/Photo.HEIC", DuplicateCategory::images},      {"/p/backup.tar.bz2", DuplicateCategory::archives},
        {"/p/BACKUP.TAR.GZ", DuplicateCategory::archives}, {"/p/.profile", DuplicateCategory::other},
        {"/p/Makefile", DuplicateCategory::other},         {"/p/song.flac", DuplicateCategory::music},
        {"/p/report.pdf", DuplicateCategory::documents},   {"/p/clip.m4v", DuplicateCategory::video}};
    for (const auto& [path, category] : cases) {
        EXPECT_EQ(duplicateCategoryFor(group({path}), {}), category) << path.toStdString();
    }
    EXPECT_EQ(duplicateCategoryFor(group({}), {}), DuplicateCategory::other);
    // The image category is wider than this check: HEIC belongs to the category but is not an
    // image path here.
    EXPECT_FALSE(isDuplicateImagePath("/p/Photo.HEIC"));
    EXPECT_TRUE(isDuplicateImagePath("/p/Photo.TIFF"));
    const DuplicateGroupResult mixed = group({"/x/a.pdf", "/x/b.jpg"});
    // By text "/x/a.pdf" would lead, so the images category can come only from the chosen
    // original.
    EXPECT_EQ(duplicateCategoryFor(mixed, {{"d1", "/x/b.jpg"}}), DuplicateCategory::images);
}

TEST(DuplicateRulesTest, DatesAndCounters) {
    const qint64 time = QDateTime(QDate(2024, 3, 5), QTime(9, 7)).toMSecsSinceEpoch();
    // The second time is zero and the third path has no time at all; both read as no data.
    const DuplicateGroupResult dated = group({"/x/1", "/x/2", "/x/3"}, {time, 0});
    EXPECT_EQ(duplicateDateText(dated, "/x/1").source(), QString("05.03.2024 09:07"));
    EXPECT_EQ(duplicateDateText(dated, "/x/2").source(), QString("Нет данных"));
    EXPECT_EQ(duplicateDateText(dated, "/x/3").source(), QString("Нет данных"));

    QStringList many;
    for (int index = 0; index < 1200; ++index) many.append(QStringLiteral("/m/%1").arg(index));
    // The group of 1200 paths counts as 1000, one of them the original, which leaves 999 copies. A
    // single path has no copies, and the dated group adds two. At 10 bytes a copy that makes 9990
    // + 20.
    const DuplicateScanResult scan{{group(many), group({"/s/1"}), dated}, "core", 0, false, ""};
    const DuplicateCounters counters = duplicateCounters(&scan);
    EXPECT_EQ(counters.groups, 3);
    EXPECT_EQ(counters.copies, 999 + 0 + 2);
    EXPECT_EQ(counters.potentialBytes, 9990 + 20);

    RowSelectionController selection;
    selection.selectAll({"/m/1", "/m/2", "/x/2"});
    EXPECT_EQ(selectedDuplicateBytes(&scan, selection), 30);
    EXPECT_EQ(selectedDuplicateBytes(nullptr, selection), 0);
}

TEST(DuplicateRulesTest, ChoosingAnotherOriginalKeepsAFullyMarkedGroupMarked) {
    const DuplicateGroupResult four = group({"/x/1", "/x/2", "/x/3", "/x/4"}, {1, 2, 3, 4});
    ChosenOriginals chosen;
    RowSelectionController selection;
    // All copies of the original "/x/1" are marked. After the change the old original must join
    // the marks and the new one must leave them, or the file to keep would be up for removal.
    selection.selectAll({"/x/2", "/x/3", "/x/4"});
    chooseDuplicateOriginal(four, "/x/1", "/x/3", chosen, selection);
    EXPECT_EQ(chosen.value("d1"), QString("/x/3"));
    EXPECT_EQ(orderedDuplicatePaths(four, chosen).first(), QString("/x/3"));
    for (const char* path : {"/x/1", "/x/2", "/x/4"}) EXPECT_TRUE(selection.contains(path)) << path;
    EXPECT_FALSE(selection.contains("/x/3"));

    const DuplicateGroupResult three = group({"/y/1", "/y/2", "/y/3"}, {1, 2, 3});
    RowSelectionController partly;
    // With one of two copies marked the group is not fully marked, so the old original "/y/1" must
    // not be added.
    partly.selectAll({"/y/2"});
    chooseDuplicateOriginal(three, "/y/1", "/y/3", chosen, partly);
    EXPECT_EQ(partly.selectedKeys(), QStringList{"/y/2"});
}

}  // namespace

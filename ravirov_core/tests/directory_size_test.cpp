/*
 * Checks that a folder's size is the sum of the files below it, that links inside the tree add
 * nothing, and that the walk stops once it has used its budget of entries. Each test builds a real
 * tree in a temporary folder and passes the budget as the second argument.
 */
#include "ravirov_core/directory_size.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::bounded_directory_size;

TEST(BoundedDirectorySize, CountsFilesBelowWithoutFollowingInnerLinks) {
    ravirov_test::TempFolder temp;
    temp.file("tree/a", 10);
    temp.file("tree/sub/b", 20);
    const auto outside = temp.file("outside/big", 1000);
    fs::create_symlink(outside, temp.path() / "tree/link-to-file");
    fs::create_directory_symlink(temp.path() / "outside", temp.path() / "tree/link-to-folder");
    fs::create_directory_symlink(temp.path() / "tree", temp.path() / "tree-link");

    EXPECT_EQ(bounded_directory_size(temp.path() / "tree", 50000), 30u);
    // The starting path itself may be a link to a folder.
    EXPECT_EQ(bounded_directory_size(temp.path() / "tree-link", 50000), 30u);
    // A starting path that is a file, or that does not exist, gives 0 rather than an error.
    EXPECT_EQ(bounded_directory_size(temp.path() / "tree/a", 50000), 0u);
    EXPECT_EQ(bounded_directory_size(temp.path() / "missing", 50000), 0u);
}

TEST(BoundedDirectorySize, StopsAtTheEntryBudget) {
    ravirov_test::TempFolder temp;
    for (int i = 0; i < 5; ++i) temp.file("tree/f" + std::to_string(i), 7);
    EXPECT_EQ(bounded_directory_size(temp.path() / "tree", 0), 0u);
    // Equal sizes make the sum independent of listing order: whichever three entries come first, 3
    // * 7 = 21.
    EXPECT_EQ(bounded_directory_size(temp.path() / "tree", 3), 21u);
    EXPECT_EQ(bounded_directory_size(temp.path() / "tree", 5), 35u);
    // A folder entry uses the budget too.
    temp.file("nested/sub/x", 5);
    EXPECT_EQ(bounded_directory_size(temp.path() / "nested", 1), 0u);
    EXPECT_EQ(bounded_directory_size(temp.path() / "nested", 2), 5u);
}

}  // namespace

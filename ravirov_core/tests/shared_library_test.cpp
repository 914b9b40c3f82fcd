/*
 * Checks that SharedLibrary::bind fills a function pointer from an opened library, and sets it to
 * null when the symbol or the library is missing.
 */
#include "kalvor_posix/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SharedLibrary, BindsTheFunctionsOfALibraryOpenedBySoname) {
    const posix::SharedLibrary c_library("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(c_library.bind(length, "strlen"));
    EXPECT_EQ(length("posix"), 5u);

    // Starts out non-null, so the null check below proves that bind cleared it.
    decltype(&std::strlen) missing = &std::strlen;
    EXPECT_FALSE(c_library.bind(missing, "kalvor_no_such_function"));
    EXPECT_EQ(missing, nullptr);
}

TEST(SharedLibrary, AMissingLibraryBindsNothing) {
    const posix::SharedLibrary absent("libkalvor-no-such-library.so.1");
    decltype(&std::strlen) length = &std::strlen;
    EXPECT_FALSE(absent.bind(length, "strlen"));
    EXPECT_EQ(length, nullptr);
}

}  // namespace

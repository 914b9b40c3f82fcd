#include "app_updates/base64url.h"

#include <gtest/gtest.h>

namespace bridge::app_updates {
namespace {

TEST(Base64url, RoundTripsEveryLengthAndBothUrlSafeCharacters) {
    std::string bytes;
    for (int length = 0; length < 70; ++length) {
        EXPECT_EQ(decode_base64url(encode_base64url(bytes)), bytes) << length;
        bytes.push_back(static_cast<char>(length * 37 + 250));
    }
    EXPECT_EQ(encode_base64url("\xfb\xff"), "-_8");
    EXPECT_EQ(encode_base64url("Ma"), "TWE");
}

TEST(Base64url, DecodingIsStrict) {
    EXPECT_EQ(decode_base64url(""), "");
    for (std::string_view refused : {
             "TWE=",   // padding
             "TW E",   // white space
             "TWE\n",  // a line break
             "+/8",    // the standard alphabet
             "TWEAT",  // a length leaving a remainder of 1
             "TWF",    // unused low bits not zero ("TWE" is the one text for "Ma")
             "TR",     // likewise for one byte ("TQ" is the one text for "M")
         }) {
        EXPECT_FALSE(decode_base64url(refused)) << refused;
    }
    EXPECT_EQ(decode_base64url("TQ"), "M");
}

}  // namespace
}  // namespace bridge::app_updates

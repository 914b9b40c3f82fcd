/*
 * Checks the measuring of a property list's depth and number of values, which decides whether it
 * may be parsed at all. The XML cases are strings built from repeated markup; the binary cases are
 * object tables assembled byte by byte, with references between objects. Both go through
 * expect_measured as tables of named cases. Most cases sit right at a bound, or try to make the
 * measure see fewer levels than the reader would. The last test goes through parse_property_list
 * itself.
 */
#include "applications/property_list_bounds.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <string>
#include <vector>

#include "application_bundles.h"

namespace {
using bridge::PropertyListBounds;
using bridge_test::big_endian_bytes;
using bridge_test::binary_plist;
using bridge_test::nested_arrays_plist;
using bridge_test::PlistFormat;

std::string repeated(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

// The innermost array is empty, so the depth equals the number of levels.
std::string nested_arrays(std::size_t levels) {
    return repeated("<array>", levels) + repeated("</array>", levels);
}

struct BoundsCase {
    std::string name;
    std::string bytes;
    bool within;
};

// The bounds default to those of the library, which the cases below show to allow 256 levels. The
// name is printed on failure, since all cases share one line.
void expect_measured(const std::vector<BoundsCase>& cases, const PropertyListBounds& bounds = {}) {
    for (const auto& [name, bytes, within] : cases) {
        EXPECT_EQ(bridge::within_property_list_bounds(bytes, bounds), within) << name;
    }
}

// Where libplist's XML reader sees an element, it is counted, whatever markup
// around it tries to hide it or to close it early.
TEST(PropertyListBounds, XmlElementsAreCountedWhereTheReaderSeesThem) {
    // The plist element is a level too, so 255 arrays inside it reach 256. In the cases with
    // hidden closings, a measure that believed them would see each array closed at once and never
    // get past depth 1. In "<?>" the one question mark both opens and ends the instruction, so the
    // array after it is counted.
    expect_measured({
        {"256 levels", nested_arrays(256), true},
        {"257 levels", nested_arrays(257), false},
        {"256 levels in a plist element", "<plist>" + nested_arrays(255) + "</plist>", true},
        {"257 levels in a plist element", "<plist>" + nested_arrays(256) + "</plist>", false},
        {"empty elements side by side", "<array>" + repeated("<array/><dict />", 1000) + "</array>", true},
        {"closings hidden in comments", repeated("<array><!--</array>-->", 300), false},
        {"openings hidden in a comment", "<!--" + repeated("<array>", 300) + "--><true/>", true},
        {"openings hidden in CDATA", "<string><![CDATA[" + repeated("<array>", 300) + "]]></string>", true},
        {"closings hidden in a quoted attribute", repeated("<array x=\"></array>\">", 300), false},
        {"closings hidden in a quoted instruction", repeated("<array><?x \" ?></array>\" ?>", 300), false},
        {"an instruction ending at its own question mark", repeated("<?><array>", 300) + "?>", false},
        {"closings hidden in a declaration's subset", repeated("<array><!DOCTYPE x [ </array> ]>", 300),
         false},
        {"a closing with nothing open", "</array>", false},
        {"an unfinished comment", "<array><!-- </array>", false},
        {"an unfinished tag", "<array", false},
        {"a tag broken by another", "<array <dict>", false},
        {"another markup declaration", "<!ELEMENT x>", false},
        {"not markup", "[[[[]]]]", false},
        {"nothing", "", false},
    });
}

// The outer array is a value itself: 1 + 9 elements meet the bound of ten, 1 + 10 exceed it.
TEST(PropertyListBounds, XmlValuesAreCountedUpToTheBound) {
    const PropertyListBounds bounds{.deepest = 256, .most_values = 10};
    expect_measured({{"ten", "<array>" + repeated("<true/>", 9) + "</array>", true},
                     {"eleven", "<array>" + repeated("<true/>", 10) + "</array>", false}},
                    bounds);
}

// The chain of nested arrays with each array's marker replaced.
std::vector<std::string> chain_of(std::size_t levels, char marker) {
    auto objects = bridge_test::nested_array_objects(levels);
    // The last object is left alone: it is the innermost array and refers to nothing, so a marker
    // with a count of one would be wrong for it.
    for (std::size_t i = 0; i + 1 < objects.size(); ++i) objects[i][0] = marker;
    return objects;
}

// Dictionaries of one entry whose key is the next object: keys count as references.
std::vector<std::string> key_chain(std::size_t levels) {
    // Objects 0 to levels - 2 are the dictionaries, the next is the empty array that ends the
    // chain, and the one at index levels is the string "v" that serves every dictionary as its
    // value. Only the keys lead deeper.
    std::vector<std::string> objects;
    for (std::size_t i = 1; i < levels; ++i)
        objects.push_back("\xD1" + big_endian_bytes(i, 4) + big_endian_bytes(levels, 4));
    objects.push_back("\xA0");
    objects.push_back(std::string("\x51", 1) + "v");
    return objects;
}

// Every array refers twice to the next: 2^levels paths through few objects.
std::vector<std::string> shared_chain(std::size_t levels) {
    // The object at index k is reached 2^k times, so a reader that follows every reference makes
    // 2^levels - 1 visits: 1023 for 10 levels, over a thousand million for 30, from only 30
    // objects.
    std::vector<std::string> objects;
    for (std::size_t i = 1; i < levels; ++i) objects.push_back("\xA2" + repeated(big_endian_bytes(i, 4), 2));
    objects.push_back("\xA0");
    return objects;
}

// A list in the layout that libplist itself writes, as a check that ordinary files pass. The
// integer is the largest unsigned 64-bit value, too large for a signed one.
std::string libplist_written_info() {
    const std::string xml =
        "<plist><dict><key>CFBundleIdentifier</key><string>com.example.foo</string>"
        "<key>Types</key><array><dict><key>Extensions</key><array><string>txt</string></array></dict>"
        "</array><key>Big</key><integer>18446744073709551615</integer></dict></plist>";
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the bytes, because libplist's buffer is released on the next line.
    const std::string written(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return written;
}

TEST(PropertyListBounds, BinaryReferencesAreFollowedLikeTheReaderFollowsThem) {
    // A low half of F in the marker says that the count follows as an integer object, here 10 01
    // for one. It means the same as the marker A1, so it must add the same depth.
    auto long_count_chain = bridge_test::nested_array_objects(300);
    for (std::size_t i = 0; i + 1 < long_count_chain.size(); ++i)
        long_count_chain[i] = "\xAF\x10\x01" + big_endian_bytes(i + 1, 4);
    // Object 0 refers to 1 and 1 back to 0, so following the references would never end.
    const std::vector<std::string> loop = {"\xA1" + big_endian_bytes(1, 4), "\xA1" + big_endian_bytes(0, 4)};
    // Index 2 is the first one that does not exist, as there are only two objects.
    const std::vector<std::string> outside = {"\xA1" + big_endian_bytes(2, 4), "\xA0"};
    auto bad_offset = nested_arrays_plist(2, PlistFormat::binary);
    // Counted from the end: 32 bytes of trailer, then two offsets of 4 bytes. Offsets are
    // big-endian, so changing the leading byte moves the first one far beyond the data.
    bad_offset[bad_offset.size() - 32 - 8] = '\x7F';  // the first offset past the table
    expect_measured({
        {"256 levels", nested_arrays_plist(256, PlistFormat::binary), true},
        {"257 levels", nested_arrays_plist(257, PlistFormat::binary), false},
        {"257 levels of sets", binary_plist(chain_of(257, '\xC1'), 4), false},
        {"257 levels of counts written long", binary_plist(long_count_chain, 4), false},
        {"257 levels through dictionary keys", binary_plist(key_chain(257), 4), false},
        {"a value shared along 30 levels", binary_plist(shared_chain(30), 4), false},
        {"a value shared along 10 levels", binary_plist(shared_chain(10), 4), true},
        {"a loop", binary_plist(loop, 4), false},
        {"a reference past the objects", binary_plist(outside, 4), false},
        {"an offset past the table", bad_offset, false},
        {"a list written by libplist", libplist_written_info(), true},
        {"a trailer alone", std::string("bplist00") + std::string(32, '\0'), false},
    });
}

TEST(PropertyListBounds, MoreObjectsThanValuesAreRefusedBeforeTheyAreRead) {
    const PropertyListBounds bounds{.deepest = 256, .most_values = 4};
    // The root array refers to three objects by one-byte references; with the three true values
    // added below, that makes four values.
    std::vector<std::string> objects = {"\xA3" + big_endian_bytes(1, 1) + big_endian_bytes(2, 1) +
                                        big_endian_bytes(3, 1)};
    for (int i = 0; i < 3; ++i) objects.push_back("\x09");
    expect_measured({{"four values", binary_plist(objects, 1), true}}, bounds);
    // No reference leads to this object, so counting from the root would still give four. The
    // refusal shows that the number of objects is held against the bound as well.
    objects.push_back("\x09");
    expect_measured({{"an unreferenced fifth object", binary_plist(objects, 1), false}}, bounds);
}

// The accepted lists include one at exactly 256 levels. The refused ones are nested far deeper
// than that, or leave a dict element open when the plist closes.
TEST(PropertyListBounds, ParsingReadsOnlyWhatIsWithinTheBounds) {
    EXPECT_TRUE(bridge::parse_property_list(libplist_written_info()));
    EXPECT_TRUE(bridge::parse_property_list("<plist>" + nested_arrays(255) + "</plist>"));
    EXPECT_FALSE(bridge::parse_property_list(nested_arrays_plist(200000, PlistFormat::xml)));
    EXPECT_FALSE(bridge::parse_property_list(nested_arrays_plist(100000, PlistFormat::binary)));
    EXPECT_FALSE(bridge::parse_property_list("<plist><dict><key>x</key></plist>"));
}

}  // namespace

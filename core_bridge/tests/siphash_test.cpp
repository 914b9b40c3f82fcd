/*
 * Pins the hash and the node IDs built on it to fixed values, so a change in the algorithm or in
 * the bytes fed to it shows up.
 */
#include "storage/siphash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "storage/storage_map.h"

namespace {

std::string first_bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Reference values from an independent SipHash-1-3 with a zero key.
TEST(SipHash13, MatchesReferenceValuesAcrossBlockBoundaries) {
    // SipHash takes 8-byte blocks, so 7, 8 and 9 or 15 and 16 surround a boundary; 63 is seven
    // blocks plus a tail of 7.
    const std::vector<std::pair<std::size_t, std::uint64_t>> cases = {
        {1, 0x68a914128e01e473},  {7, 0x2f098ab0c751325a},  {8, 0xead411e67ebe2eea},  {9, 0x75927f9d95124362},
        {15, 0xf30eb725bb91c9ea}, {16, 0x8972188433a5c5b7}, {63, 0x385d3e39e5f37359},
    };
    for (const auto& [length, expected] : cases)
        EXPECT_EQ(bridge::siphash_1_3(first_bytes(length)), expected) << length;
}

TEST(StorageNodeId, HashesThePathTextAndATerminator) {
    EXPECT_EQ(bridge::storage_node_id("/home/user/Documents"), "a95a1f5f6ecac659");
    EXPECT_EQ(bridge::storage_node_id("/h/Кэш"), "df815ce924900e84");
    EXPECT_EQ(bridge::storage_node_id("/tmp/x/\xEF\xBF\xBD"), "74ac9bc76e8cb76e");
}

}  // namespace

#include "app_updates/ed25519.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "app_updates/base64url.h"
#include "catalog_key_pair.h"

namespace bridge::app_updates {
namespace {

std::string hex_bytes(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

TEST(Ed25519PointCheck, RefusesEncodingsThatAreNoPoint) {
    struct Case {
        std::string_view name;
        std::string_view hex;
        bool point;
    };
    const std::vector<Case> cases = {
        {"y = 0 (x is a square root of -1)",
         "0000000000000000000000000000000000000000000000000000000000000000", true},
        {"y = 1, x = 0", "0100000000000000000000000000000000000000000000000000000000000000", true},
        {"y = 1 with the sign bit: x = 0 has no negative",
         "0100000000000000000000000000000000000000000000000000000000000080", false},
        {"y = 2: (y^2 - 1) / (d y^2 + 1) is no square",
         "0200000000000000000000000000000000000000000000000000000000000000", false},
        {"y = 7 likewise", "0700000000000000000000000000000000000000000000000000000000000000", false},
        {"y = p, the non-canonical zero", "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
         false},
        {"y = 2^255 - 1", "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_ed25519_point(hex_bytes(c.hex)), c.point) << c.name;
        EXPECT_EQ(Ed25519PublicKey::from_raw(hex_bytes(c.hex)).has_value(), c.point) << c.name;
    }
    EXPECT_FALSE(is_ed25519_point(std::string(31, '\0')));
    EXPECT_FALSE(is_ed25519_point(std::string(33, '\0')));
}

TEST(Ed25519PointCheck, OpenSslAloneAcceptsANonPoint) {
    // The reason for the explicit check: this library version loads any 32 bytes.
    const auto bytes = hex_bytes("0200000000000000000000000000000000000000000000000000000000000000");
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_NE(key, nullptr);
    EVP_PKEY_free(key);
}

TEST(Ed25519Verification, VerifiesExactlyTheSignedBytes) {
    const app_updates_test::CatalogKeyPair pair;
    const auto key = Ed25519PublicKey::from_raw(*decode_base64url(pair.public_key()));
    ASSERT_TRUE(key);
    const std::string message = "catalog bytes";
    const auto signature = pair.sign(message);
    EXPECT_TRUE(key->verifies(message, signature));
    EXPECT_FALSE(key->verifies("catalog bytez", signature));
    EXPECT_FALSE(key->verifies(message, signature.substr(0, 63)));
    auto changed = signature;
    changed[10] = static_cast<char>(changed[10] ^ 1);
    EXPECT_FALSE(key->verifies(message, changed));

    const app_updates_test::CatalogKeyPair other;
    const auto other_key = Ed25519PublicKey::from_raw(*decode_base64url(other.public_key()));
    ASSERT_TRUE(other_key);
    EXPECT_FALSE(other_key->verifies(message, signature));
}

}  // namespace
}  // namespace bridge::app_updates

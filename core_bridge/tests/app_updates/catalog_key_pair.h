#pragma once

#include <openssl/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "bridge_runner.h"

namespace app_updates_test {

// An Ed25519 key pair made by `openssl genpkey` in a private temporary folder
// that disappears with it; no private key lives in the source tree.
class CatalogKeyPair {
  public:
    CatalogKeyPair();

    const std::filesystem::path& private_key_file() const { return key_file_; }
    const std::filesystem::path& folder() const { return folder_.root(); }

    // The public key as the catalog reads it: 43 base64url characters.
    std::string public_key() const;
    // The 64-byte pure Ed25519 signature of the bytes.
    std::string sign(std::string_view bytes) const;
    // A schema 1 envelope carrying the payload bytes and their signature.
    std::string envelope(std::string_view payload) const;

  private:
    struct Release {
        void operator()(EVP_PKEY* key) const;
    };

    bridge_test::TempHome folder_;
    std::filesystem::path key_file_;
    std::unique_ptr<EVP_PKEY, Release> key_;
};

// An envelope with the given base64url fields, for cases that break one of them.
std::string envelope_json(std::string_view payload, std::string_view signature,
                          std::string_view schema = "1");

}  // namespace app_updates_test

#pragma once

#include <openssl/types.h>

#include <memory>
#include <optional>
#include <string_view>

namespace bridge::app_updates {

// An Ed25519 public key whose 32 bytes are known to encode a curve point.
class Ed25519PublicKey {
  public:
    // The raw 32-byte key (RFC 8032 point encoding), or nothing when the bytes
    // are of another length or encode no point: y not below p, no x for y, or
    // x = 0 with its sign bit set. OpenSSL alone would load any 32 bytes.
    static std::optional<Ed25519PublicKey> from_raw(std::string_view bytes);

    // Pure Ed25519 over exactly these message bytes (no context, no pre-hash).
    bool verifies(std::string_view message, std::string_view signature) const;

  private:
    struct Release {
        void operator()(EVP_PKEY* key) const;
    };
    explicit Ed25519PublicKey(EVP_PKEY* key) : key_(key) {}

    std::unique_ptr<EVP_PKEY, Release> key_;
};

// True when the 32 bytes are the RFC 8032 section 5.1.3 encoding of a point.
bool is_ed25519_point(std::string_view bytes);

}  // namespace bridge::app_updates

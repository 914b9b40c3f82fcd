#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace ravirov {

struct CryptoLibrary;

// Streaming SHA-256: feed the parts in order, then take the digest once.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);

    // 64 lower-case hexadecimal digits.
    std::string hex_digest();

  private:
    struct Release {
        void operator()(evp_md_ctx_st* context) const;
    };
    const CryptoLibrary& crypto_;
    std::unique_ptr<evp_md_ctx_st, Release> context_;
};

// SHA-256 of one byte string as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace ravirov

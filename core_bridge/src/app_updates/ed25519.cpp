/*
 * Verifies Ed25519 signatures through the loaded crypto library, with an extra check that the
 * public key encodes a point on the curve. Raw bytes go through that check first, and only then
 * become a key object, which verifies() uses for whole messages. FieldCheck does the arithmetic
 * with big numbers, and a failed allocation or library call counts as "not a point". The library
 * functions are reached through crypto() throughout, including in the deleters that free its
 * objects.
 */
#include "app_updates/ed25519.h"

#include <array>

#include "ravirov_core/crypto_library.h"

namespace bridge::app_updates {
namespace {

const ravirov::CryptoLibrary& crypto() { return ravirov::crypto_library(); }

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

// unique_ptr skips the deleter for a null pointer, so a failed allocation needs no handling here.
struct BnFree {
    void operator()(BIGNUM* number) const { crypto().BN_free(number); }
};
struct BnCtxFree {
    void operator()(BN_CTX* context) const { crypto().BN_CTX_free(context); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { crypto().EVP_MD_CTX_free(context); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn number() { return Bn(crypto().BN_new()); }

// Null when either the allocation or the assignment fails, so callers test just the pointer.
Bn word(BN_ULONG value) {
    auto result = number();
    if (result && crypto().BN_set_word(result.get(), value) != 1) result.reset();
    return result;
}

// The arithmetic of the point check, modulo p = 2^255 - 19.
class FieldCheck {
  public:
    FieldCheck() : context_(crypto().BN_CTX_new()), p_(number()), d_(number()) {
        auto numerator = number();
        auto denominator = word(121666);
        auto minus = word(121665);
        // The chain stops at the first failure and leaves ok_ false. Setting bit 255 of a new zero
        // number gives 2^255, and taking 19 away gives p. Subtracting 121665 from p yields its
        // negative modulo p, which is then multiplied by the inverse of 121666.
        ok_ =
            context_ && p_ && d_ && numerator && denominator && minus &&
            crypto().BN_set_bit(p_.get(), 255) == 1 && crypto().BN_sub_word(p_.get(), 19) == 1 &&
            // d = -121665 / 121666
            crypto().BN_mod_sub(numerator.get(), p_.get(), minus.get(), p_.get(), context_.get()) == 1 &&
            crypto().BN_mod_inverse(denominator.get(), denominator.get(), p_.get(), context_.get()) !=
                nullptr &&
            crypto().BN_mod_mul(d_.get(), numerator.get(), denominator.get(), p_.get(), context_.get()) == 1;
    }

    // y below p, and x^2 = (y^2 - 1) / (d y^2 + 1) solvable, with x = 0 only
    // when the sign bit is clear.
    bool is_point(const std::array<unsigned char, kKeyBytes>& encoding) {
        auto little_endian = encoding;
        // The top bit of the last byte is the sign of x, not part of y, so it is saved and cleared
        // before y is read.
        const bool x_sign = (little_endian[31] & 0x80) != 0;
        little_endian[31] &= 0x7F;
        auto y = Bn(crypto().BN_lebin2bn(little_endian.data(), kKeyBytes, nullptr));
        // A y of p or more would be a second spelling of a smaller value: p + 1 would stand for 1.
        // ok_ is tested first because p_ may be null after a failed setup.
        if (!ok_ || !y || crypto().BN_cmp(y.get(), p_.get()) >= 0) return false;

        auto y_squared = number(), u = number(), v = number(), one = word(1);
        if (!y_squared || !u || !v || !one) return false;
        if (crypto().BN_mod_sqr(y_squared.get(), y.get(), p_.get(), context_.get()) != 1 ||
            crypto().BN_mod_sub(u.get(), y_squared.get(), one.get(), p_.get(), context_.get()) != 1 ||
            crypto().BN_mod_mul(v.get(), d_.get(), y_squared.get(), p_.get(), context_.get()) != 1 ||
            crypto().BN_mod_add(v.get(), v.get(), one.get(), p_.get(), context_.get()) != 1) {
            return false;
        }
        // Happens for y = 1 and y = p - 1. It needs its own case because the symbol of zero is 0,
        // and is_square would refuse these points.
        if (crypto().BN_is_zero(u.get())) return !x_sign;  // x = 0 has no negative encoding
        return is_square(u.get(), v.get());
    }

  private:
    // u / v is a non-zero square modulo p exactly when its Legendre symbol
    // (u / v)^((p - 1) / 2) is 1. v is never zero: d is not a square.
    bool is_square(const BIGNUM* u, const BIGNUM* v) {
        auto ratio = number(), exponent = number(), symbol = number();
        if (!ratio || !exponent || !symbol) return false;
        // With the small prime 7 the exponent is 3: 2^3 = 8 leaves 1, so 2 is a square (3 * 3 = 9
        // leaves 2), while 3^3 = 27 leaves 6, so 3 is not.
        return crypto().BN_mod_inverse(ratio.get(), v, p_.get(), context_.get()) != nullptr &&
               crypto().BN_mod_mul(ratio.get(), ratio.get(), u, p_.get(), context_.get()) == 1 &&
               crypto().BN_rshift1(exponent.get(), p_.get()) == 1 &&  // (p - 1) / 2, p being odd
               crypto().BN_mod_exp(symbol.get(), ratio.get(), exponent.get(), p_.get(), context_.get()) ==
                   1 &&
               crypto().BN_is_one(symbol.get());
    }

    std::unique_ptr<BN_CTX, BnCtxFree> context_;
    Bn p_;
    Bn d_;
    bool ok_ = false;
};

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

void Ed25519PublicKey::Release::operator()(EVP_PKEY* key) const { crypto().EVP_PKEY_free(key); }

bool is_ed25519_point(std::string_view bytes) {
    // The length must be settled before the copy, which fills an array of exactly 32 bytes.
    if (bytes.size() != kKeyBytes) return false;
    std::array<unsigned char, kKeyBytes> encoding{};
    std::copy(bytes.begin(), bytes.end(), encoding.begin());
    // Built anew for each call, so its scratch context is not shared between threads.
    return FieldCheck().is_point(encoding);
}

std::optional<Ed25519PublicKey> Ed25519PublicKey::from_raw(std::string_view bytes) {
    // Checked here because creating a raw key tests the length of the bytes, not whether they are
    // a curve point.
    if (!is_ed25519_point(bytes)) return std::nullopt;
    EVP_PKEY* key =
        crypto().EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes_of(bytes), bytes.size());
    if (key == nullptr) return std::nullopt;
    // The new object takes ownership of the key, and Release frees it.
    return Ed25519PublicKey(key);
}

bool Ed25519PublicKey::verifies(std::string_view message, std::string_view signature) const {
    if (signature.size() != kSignatureBytes) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(crypto().EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing and takes the message in one call.
    // The results are compared with 1 since a negative value reports an error and would count as
    // true in a plain test.
    return context &&
           crypto().EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key_.get()) == 1 &&
           crypto().EVP_DigestVerify(context.get(), bytes_of(signature), signature.size(), bytes_of(message),
                                     message.size()) == 1;
}

}  // namespace bridge::app_updates

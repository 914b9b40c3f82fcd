/*
 * Turns the host part of a URL into a host of known kind in one normal spelling. Brackets lead to
 * the IPv6 reader; other text is percent-decoded, checked as UTF-8, converted to an ASCII domain
 * and, when its last label is a number, read as IPv4. A step that refuses its input ends the parse
 * with no host. Addresses are parsed to numbers and written out again, so different spellings of
 * one address give the same text. The separate test for address text asks inet_pton and normalises
 * nothing.
 */
#include "app_updates/url_host.h"

#include <arpa/inet.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app_updates/ascii.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace bridge::app_updates {
namespace {

// The value lies outside the range of a byte, so a zero byte in the input is not mistaken for the
// end.
constexpr int kEnd = -1;

// Empty parts are kept and there is at least one part, so callers may use back() without a check:
// "a..b." gives "a", "", "b" and "".
std::vector<std::string_view> split_on_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto dot = text.find('.', start);
        parts.push_back(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

std::string percent_decode(std::string_view input) {
    std::string output;
    output.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Both digits must be present, so "%4" and "%zz" stay as they are. "%41" becomes 4 * 16 +
        // 1 = 65, the letter A.
        if (input[i] == '%' && i + 2 < input.size() && is_ascii_hex_digit(input[i + 1]) &&
            is_ascii_hex_digit(input[i + 2])) {
            output.push_back(
                static_cast<char>(hex_digit_value(input[i + 1]) * 16 + hex_digit_value(input[i + 2])));
            i += 2;
        } else {
            output.push_back(input[i]);
        }
    }
    return output;
}

// ---- IPv4 ----

// One part of an IPv4 host: decimal, "0x" hexadecimal or "0" octal. Values are
// capped just above 32 bits; anything that large is refused by the caller.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        // A bare "0x" leaves no digits, and the loop below then yields 0.
        part.remove_prefix(2);
        radix = 16;
    } else if (part.size() >= 2 && part[0] == '0') {
        // "017" is read as octal 15 and "08" is refused, while a lone "0" stays decimal.
        part.remove_prefix(1);
        radix = 8;
    }
    constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
    std::uint64_t value = 0;
    for (char c : part) {
        const bool valid = radix == 16 ? is_ascii_hex_digit(c) : (is_ascii_digit(c) && c - '0' < radix);
        if (!valid) return std::nullopt;
        // The cap is applied after each digit, so a long run of digits cannot overflow: even 2^40
        // * 16 + 15 fits in 64 bits.
        value = std::min(kCap, value * radix + static_cast<std::uint64_t>(hex_digit_value(c)));
    }
    return value;
}

bool ends_in_a_number(std::string_view domain) {
    auto parts = split_on_dots(domain);
    // One trailing dot is ignored, so "1.2.3.4." still ends in a number.
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const auto last = parts.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
    auto parts = split_on_dots(text);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (auto part : parts) {
        const auto number = ipv4_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    // The last number fills the bytes that the earlier ones leave: with four numbers it must be
    // below 2^8, with a single one below 2^32.
    const auto last_limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= last_limit) return std::nullopt;
    std::uint64_t address = numbers.back();
    // Earlier numbers take the bytes from the top. "127.1" gives 1 + 127 * 2^24 = 2130706433,
    // which is 127.0.0.1.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty()) text.push_back('.');
        text += std::to_string((address >> shift) & 0xFF);
    }
    return text;
}

// ---- IPv6 ----

using Ipv6Address = std::array<std::uint16_t, 8>;

// A cursor over the text between the brackets. pointer_ is the position in the input, piece_ the
// next piece to fill and compress_ the piece after a "::", if there was one. Reading changes all
// of them, so one object reads one address.
class Ipv6Reader {
  public:
    explicit Ipv6Reader(std::string_view input) : input_(input) {}

    std::optional<Ipv6Address> read() {
        if (c() == ':') {
            // A leading colon is valid only as the first half of "::".
            if (next() != ':') return std::nullopt;
            pointer_ += 2;
            compress_ = ++piece_;
        }
        while (c() != kEnd) {
            // This test comes before the writes below, so a ninth piece is refused and not stored
            // past the end of the array.
            if (piece_ == 8) return std::nullopt;
            if (c() == ':') {
                // A colon at this point is the second of a pair, because the one after a piece has
                // been consumed already. Only one "::" is allowed, since two would leave their
                // lengths open.
                if (compress_) return std::nullopt;
                ++pointer_;
                compress_ = ++piece_;
                continue;
            }
            int value = 0;
            int length = 0;
            // After four digits the loop stops, and a fifth then fails the separator tests below.
            while (length < 4 && is_ascii_hex_digit(c())) {
                value = value * 16 + hex_digit_value(c());
                ++pointer_;
                ++length;
            }
            if (c() == '.') {
                if (length == 0) return std::nullopt;
                // The digits just read belong to the first decimal number of an IPv4 tail, so the
                // cursor goes back to read them again. The tail runs to the end of the input,
                // hence the break.
                pointer_ -= length;
                if (!read_ipv4_tail()) return std::nullopt;
                break;
            }
            if (c() == ':') {
                ++pointer_;
                // A single colon at the end is refused; in "1::" the next character is another
                // colon and the loop goes on.
                if (c() == kEnd) return std::nullopt;
            } else if (c() != kEnd) {
                return std::nullopt;
            }
            address_[piece_++] = static_cast<std::uint16_t>(value);
        }
        if (compress_) {
            // The pieces after "::" move to the end and zeros fill the gap. For "1::2" the pieces
            // are 1, 0, 2 with compress_ 2 and piece_ 3, so one swap moves the 2 from index 2 to
            // index 7.
            int swaps = piece_ - *compress_;
            for (int index = 7; index != 0 && swaps > 0; --index, --swaps) {
                std::swap(address_[index], address_[*compress_ + swaps - 1]);
            }
        } else if (piece_ != 8) {
            return std::nullopt;
        }
        return address_;
    }

  private:
    int c() const { return pointer_ < input_.size() ? static_cast<unsigned char>(input_[pointer_]) : kEnd; }
    int next() const {
        return pointer_ + 1 < input_.size() ? static_cast<unsigned char>(input_[pointer_ + 1]) : kEnd;
    }

    // The dotted IPv4 form of the last two pieces ("::ffff:1.2.3.4").
    bool read_ipv4_tail() {
        // The tail fills two pieces, so at most six may come before it.
        if (piece_ > 6) return false;
        int numbers_seen = 0;
        while (c() != kEnd) {
            if (numbers_seen > 0) {
                if (c() != '.' || numbers_seen >= 4) return false;
                ++pointer_;
            }
            if (!is_ascii_digit(c())) return false;
            // Starting at -1 tells "no digit yet" from a first digit of 0, so "0" is accepted and
            // "01" refused.
            int number = -1;
            while (is_ascii_digit(c())) {
                if (number == 0) return false;  // no leading zeros
                number = (number < 0 ? 0 : number * 10) + (c() - '0');
                if (number > 255) return false;
                ++pointer_;
            }
            // Two numbers share one piece: "1.2" becomes 1 * 256 + 2 = 258. piece_ moves on only
            // after the second and the fourth number.
            address_[piece_] = static_cast<std::uint16_t>(address_[piece_] * 0x100 + number);
            ++numbers_seen;
            if (numbers_seen == 2 || numbers_seen == 4) ++piece_;
        }
        return numbers_seen == 4;
    }

    std::string_view input_;
    std::size_t pointer_ = 0;
    Ipv6Address address_{};
    int piece_ = 0;
    std::optional<int> compress_;
};

// The first longest run of at least two zero pieces, compressed to "::".
std::optional<int> compressed_run(const Ipv6Address& address) {
    std::optional<int> best;
    int best_length = 1;
    for (int start = 0; start < 8;) {
        int end = start;
        while (end < 8 && address[end] == 0) ++end;
        if (end - start > best_length) {
            best = start;
            best_length = end - start;
        }
        start = end == start ? start + 1 : end;
    }
    return best;
}

std::string serialize_ipv6(const Ipv6Address& address) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto compress = compressed_run(address);
    std::string text = "[";
    bool ignore_zero = false;
    for (int index = 0; index < 8; ++index) {
        if (ignore_zero && address[index] == 0) continue;
        ignore_zero = false;
        if (compress == index) {
            // At the start both colons must be written; later the piece before has already added
            // one, so 1, six zeros and 2 become "1:", ":" and "2".
            text += index == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        std::string piece;
        // The test for an empty piece makes zero print as "0"; other values come out without
        // leading zeros.
        for (unsigned value = address[index]; value != 0 || piece.empty(); value >>= 4) {
            piece.insert(piece.begin(), kHex[value & 0xF]);
        }
        text += piece;
        if (index != 7) text.push_back(':');
    }
    return text + "]";
}

// ---- domains ----

bool is_forbidden_domain_byte(unsigned char c) {
    static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
    return c <= 0x1F || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

bool has_ace_label(std::string_view domain) {
    for (auto label : split_on_dots(domain)) {
        if (label.size() >= 4 && ravirov::ascii_lower(label.substr(0, 4)) == "xn--") return true;
    }
    return false;
}

struct IdnaClose {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// UTS #46 ToASCII with the URL Standard's settings: bidi and joiner checks,
// non-transitional, no STD3 rules, no hyphen or DNS length checks.
std::optional<std::string> uts46_to_ascii(const std::string& domain) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, IdnaClose> idna(uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                                               UIDNA_NONTRANSITIONAL_TO_ASCII |
                                                               UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                                           &status));
    if (U_FAILURE(status)) return std::nullopt;
    constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                        UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                        UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
    std::string output(domain.size() * 4 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        status = U_ZERO_ERROR;
        const auto length =
            uidna_nameToASCII_UTF8(idna.get(), domain.data(), static_cast<int32_t>(domain.size()),
                                   output.data(), static_cast<int32_t>(output.size()), &info, &status);
        // ICU reports the length it needs, so the second attempt uses exactly that size. An exact
        // fit only sets a warning about the missing terminator, which U_FAILURE does not count.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            output.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
        output.resize(static_cast<std::size_t>(length));
        return output;
    }
    return std::nullopt;
}

std::optional<std::string> domain_to_ascii(const std::string& domain) {
    // Plain ASCII needs only lower case, but an "xn--" label holds encoded text that must be
    // validated, so it takes the ICU path as well.
    auto ascii = ravirov::is_ascii(domain) && !has_ace_label(domain)
                     ? std::optional(ravirov::ascii_lower(domain))
                     : uts46_to_ascii(domain);
    if (!ascii || ascii->empty()) return std::nullopt;
    for (unsigned char c : *ascii) {
        // The check runs on the converted text because decoding can bring such bytes in: "%2F"
        // arrives here as "/" and is refused.
        if (is_forbidden_domain_byte(c)) return std::nullopt;
    }
    return ascii;
}

}  // namespace

std::optional<UrlHost> parse_url_host(std::string_view input) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return std::nullopt;
        const auto address = Ipv6Reader(input.substr(1, input.size() - 2)).read();
        if (!address) return std::nullopt;
        return UrlHost{HostKind::ipv6, serialize_ipv6(*address)};
    }
    if (input.empty()) return std::nullopt;
    const auto domain = percent_decode(input);
    // Percent-decoding can produce arbitrary bytes, so "%FF" is stopped here before the
    // conversion.
    if (!ravirov::is_valid_utf8(domain)) return std::nullopt;
    const auto ascii = domain_to_ascii(domain);
    if (!ascii) return std::nullopt;
    if (ends_in_a_number(*ascii)) {
        const auto address = parse_ipv4(*ascii);
        if (!address) return std::nullopt;
        return UrlHost{HostKind::ipv4, serialize_ipv4(*address)};
    }
    return UrlHost{HostKind::domain, *ascii};
}

bool is_ip_address_text(std::string_view text) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    // inet_pton needs a terminated string, which a view does not promise; the 16 bytes below are
    // the size of an IPv6 address, the larger of the two.
    const std::string plain(text);
    unsigned char address[16];
    return inet_pton(AF_INET, plain.c_str(), address) == 1 ||
           inet_pton(AF_INET6, plain.c_str(), address) == 1;
}

}  // namespace bridge::app_updates

/*
 * Turns text into an HttpsUrl and back, and resolves relative references by rebuilding them as
 * absolute text for the same parser. HttpsUrlParser is a state machine over one byte position:
 * run() calls the handler for the current state, then advances, and a handler steps the position
 * back when the next state must see the same byte. Handlers collect raw text in buffer_ and move
 * it into url_ once a delimiter ends the component, so buffer_ has to be empty at each change of
 * component. Input is checked as UTF-8 and stripped of ignored bytes before a parser is built.
 * Serialising joins components that are already encoded.
 */
#include "app_updates/https_url.h"

#include <algorithm>
#include <cstddef>

#include "app_updates/ascii.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace bridge::app_updates {
namespace {

// Bytes are read as unsigned, 0 to 255, so -1 cannot collide with one: byte 0xFF reads as 255, not
// as the end.
constexpr int kEnd = -1;
constexpr std::uint32_t kDefaultPort = 443;
constexpr std::uint32_t kMaxPort = 65535;

// Characters beyond controls and non-ASCII that each component percent-encodes.
constexpr std::string_view kFragmentSet = " \"<>`";
constexpr std::string_view kSpecialQuerySet = " \"#<>'";
constexpr std::string_view kPathSet = " \"#<>?^`{}";
constexpr std::string_view kUserinfoSet = " \"#<>?^`{}/:;=@[\\]|";

// Appends the byte as it is or as "%" and two upper-case hex digits: a space, 0x20, gives "%20"
// and 0xC3 gives "%C3". "%" is in none of the sets, so escapes already present pass through and
// are not encoded twice.
void percent_encode(std::string& output, unsigned char byte, std::string_view set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (byte < 0x20 || byte > 0x7E || set.find(static_cast<char>(byte)) != std::string_view::npos) {
        output.push_back('%');
        output.push_back(kHex[byte >> 4]);
        output.push_back(kHex[byte & 0xF]);
    } else {
        output.push_back(static_cast<char>(byte));
    }
}

bool is_scheme_byte(int c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}
bool is_slash(int c) { return c == '/' || c == '\\'; }
bool ends_authority(int c) { return c == kEnd || is_slash(c) || c == '?' || c == '#'; }

// The segment arrives after percent_encode, which leaves both "." and "%" alone, so the escaped
// spelling of a dot is still there to be recognised.
bool is_single_dot_segment(std::string_view segment) {
    return segment == "." || ravirov::ascii_lower(segment) == "%2e";
}

bool is_double_dot_segment(std::string_view segment) {
    const auto lower = ravirov::ascii_lower(segment);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Leading and trailing controls and spaces go, and every tab and line break inside.
std::string without_ignored_bytes(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') result.push_back(c);
    }
    return result;
}

// The standard's basic URL parser, restricted to an absolute URL of the
// special scheme https and with no base URL.
class HttpsUrlParser {
  public:
    explicit HttpsUrlParser(std::string input) : input_(std::move(input)) {}

    // The end test comes after the step so that each state also gets to handle kEnd. A handler
    // that steps back at the end leaves the position one short, and the loop goes round again with
    // the next state; parsing finishes only when a handler accepts kEnd without stepping back.
    std::optional<HttpsUrl> run() {
        for (;; ++pointer_) {
            if (!step()) return std::nullopt;
            if (pointer_ == static_cast<std::ptrdiff_t>(input_.size())) return url_;
        }
    }

  private:
    enum class State {
        scheme_start,
        scheme,
        authority_slashes,
        authority_ignore_slashes,
        authority,
        host,
        port,
        path_start,
        path,
        query,
        fragment,
    };

    int c() const {
        return pointer_ < static_cast<std::ptrdiff_t>(input_.size())
                   ? static_cast<unsigned char>(input_[pointer_])
                   : kEnd;
    }
    int next() const {
        return pointer_ + 1 < static_cast<std::ptrdiff_t>(input_.size())
                   ? static_cast<unsigned char>(input_[pointer_ + 1])
                   : kEnd;
    }

    bool step() {
        switch (state_) {
            case State::scheme_start:
                return scheme_start();
            case State::scheme:
                return scheme();
            case State::authority_slashes:
                return authority_slashes();
            case State::authority_ignore_slashes:
                return authority_ignore_slashes();
            case State::authority:
                return authority();
            case State::host:
                return host();
            case State::port:
                return port();
            case State::path_start:
                return path_start();
            case State::path:
                return path();
            case State::query:
                return query();
            case State::fragment:
                return fragment();
        }
        return false;
    }

    bool scheme_start() {
        if (!is_ascii_letter(c())) return false;
        // Setting bit 0x20 lower-cases an ASCII letter: "H" is 0x48 and becomes 0x68, "h". It
        // would alter other bytes, hence the letter test first.
        buffer_.push_back(static_cast<char>(c() | 0x20));
        state_ = State::scheme;
        return true;
    }

    bool scheme() {
        if (is_scheme_byte(c())) {
            buffer_.push_back(is_ascii_letter(c()) ? static_cast<char>(c() | 0x20) : static_cast<char>(c()));
            return true;
        }
        if (c() != ':' || buffer_ != "https") return false;
        buffer_.clear();
        state_ = State::authority_slashes;
        return true;
    }

    bool authority_slashes() {
        state_ = State::authority_ignore_slashes;
        if (c() == '/' && next() == '/') {
            ++pointer_;
        } else {
            --pointer_;
        }
        return true;
    }

    bool authority_ignore_slashes() {
        if (!is_slash(c())) {
            state_ = State::authority;
            --pointer_;
        }
        return true;
    }

    // Whether the text is user info or host is unknown until an "@" or the end of the authority
    // appears, so it is buffered first and the host part is read a second time.
    bool authority() {
        if (c() == '@') {
            take_userinfo();
        } else if (ends_authority(c())) {
            if (at_sign_seen_ && buffer_.empty()) return false;
            pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            state_ = State::host;
        } else {
            buffer_.push_back(static_cast<char>(c()));
        }
        return true;
    }

    // Everything before an "@" is user name and password; a later "@" joins the
    // earlier text as "%40".
    void take_userinfo() {
        // For "a@b@h" the first "@" stores user name "a", the second turns the buffer into "%40b",
        // and the user name ends as "a%40b" with host "h".
        if (at_sign_seen_) buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (unsigned char byte : buffer_) {
            // Only the first colon separates name from password, and the flag outlives this call,
            // so text before a later "@" goes on in the password. Further colons are encoded as
            // "%3A".
            if (byte == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            percent_encode(password_token_seen_ ? url_.password : url_.username, byte, kUserinfoSet);
        }
        buffer_.clear();
    }

    bool host() {
        // Inside brackets a colon belongs to an IPv6 literal such as "[::1]" and must not start
        // the port.
        if (c() == ':' && !inside_brackets_) return take_host(State::port);
        if (ends_authority(c())) {
            --pointer_;
            return take_host(State::path_start);
        }
        if (c() == '[') inside_brackets_ = true;
        if (c() == ']') inside_brackets_ = false;
        buffer_.push_back(static_cast<char>(c()));
        return true;
    }

    // Hands the complete host text to parse_url_host; an empty or rejected host fails the whole
    // URL. The buffer is cleared because port() uses it to tell whether any digit was seen.
    bool take_host(State next_state) {
        if (buffer_.empty()) return false;
        auto host = parse_url_host(buffer_);
        if (!host) return false;
        url_.host = std::move(*host);
        buffer_.clear();
        state_ = next_state;
        return true;
    }

    bool port() {
        if (is_ascii_digit(c())) {
            // Leading zeros are allowed; a value above the limit fails however long it is.
            port_ = std::min<std::uint32_t>(port_ * 10 + static_cast<std::uint32_t>(c() - '0'), kMaxPort + 1);
            buffer_.push_back(static_cast<char>(c()));
            return true;
        }
        if (!ends_authority(c())) return false;
        if (!buffer_.empty()) {
            if (port_ > kMaxPort) return false;
            if (port_ != kDefaultPort) url_.port = static_cast<std::uint16_t>(port_);
            buffer_.clear();
        }
        state_ = State::path_start;
        --pointer_;
        return true;
    }

    bool path_start() {
        state_ = State::path;
        // A slash is consumed here as the separator; any other byte, or the end, is handed back to
        // path(). An empty path therefore still yields one empty segment, which serialises as "/".
        if (!is_slash(c())) --pointer_;
        return true;
    }

    bool path() {
        if (!ends_authority(c())) {
            percent_encode(buffer_, static_cast<unsigned char>(c()), kPathSet);
            return true;
        }
        // ".." drops the previous segment, and at the root there is nothing to drop. When no slash
        // follows, an empty segment keeps the trailing slash: "/a/b/.." becomes "/a/", as does
        // "/a/.".
        if (is_double_dot_segment(buffer_)) {
            if (!url_.path.empty()) url_.path.pop_back();
            if (!is_slash(c())) url_.path.emplace_back();
        } else if (is_single_dot_segment(buffer_)) {
            if (!is_slash(c())) url_.path.emplace_back();
        } else {
            url_.path.push_back(buffer_);
        }
        buffer_.clear();
        if (c() == '?') {
            // The optional is set even if nothing follows, so "?" with an empty query survives
            // serialising; query() also dereferences it without a check. The same holds for the
            // fragment.
            url_.query.emplace();
            state_ = State::query;
        } else if (c() == '#') {
            url_.fragment.emplace();
            state_ = State::fragment;
        }
        return true;
    }

    bool query() {
        if (c() != kEnd && c() != '#') {
            buffer_.push_back(static_cast<char>(c()));
            return true;
        }
        for (unsigned char byte : buffer_) percent_encode(*url_.query, byte, kSpecialQuerySet);
        buffer_.clear();
        if (c() == '#') {
            url_.fragment.emplace();
            state_ = State::fragment;
        }
        return true;
    }

    bool fragment() {
        if (c() != kEnd) percent_encode(*url_.fragment, static_cast<unsigned char>(c()), kFragmentSet);
        return true;
    }

    std::string input_;
    std::ptrdiff_t pointer_ = 0;
    State state_ = State::scheme_start;
    std::string buffer_;
    bool at_sign_seen_ = false;
    bool password_token_seen_ = false;
    bool inside_brackets_ = false;
    std::uint32_t port_ = 0;
    HttpsUrl url_;
};

}  // namespace

std::optional<HttpsUrl> parse_https_url(std::string_view text) {
    if (!ravirov::is_valid_utf8(text)) return std::nullopt;
    return HttpsUrlParser(without_ignored_bytes(text)).run();
}

namespace {

// The scheme at the start of a reference, lower-cased, or empty when it has none.
std::string reference_scheme(std::string_view reference) {
    if (reference.empty() || !is_ascii_letter(reference.front())) return {};
    std::string scheme;
    for (char c : reference) {
        if (c == ':') return scheme;
        if (!is_scheme_byte(c)) return {};
        scheme.push_back(ascii_lower_char(c));
    }
    return {};
}

// Keeps user info, host and port, and ends without a slash, so a path-absolute reference can be
// appended directly.
std::string authority_of(const HttpsUrl& url) {
    HttpsUrl authority = url;
    authority.path.clear();
    authority.query.reset();
    authority.fragment.reset();
    return serialize_url(authority);
}

// The base's own text up to the part the reference replaces; the absolute
// parser then does the rest (dot segments, encoding) exactly as for any URL.
std::string joined_with_base(const HttpsUrl& base, const std::string& reference) {
    // The order of the tests matters: two slashes replace the host, one replaces the path. Either
    // kind of slash counts, as it does in the parser.
    if (reference.size() >= 2 && is_slash(reference[0]) && is_slash(reference[1]))
        return "https:" + reference;
    if (!reference.empty() && is_slash(reference[0])) return authority_of(base) + reference;
    HttpsUrl prefix = base;
    prefix.fragment.reset();
    if (reference.empty() || reference[0] == '#') return serialize_url(prefix) + reference;
    prefix.query.reset();
    if (reference[0] == '?') return serialize_url(prefix) + reference;
    // The last segment gives way to the reference: base "/a/b?q" with "c" gives "/a/c", and base
    // "/a/" with "c" also gives "/a/c".
    if (!prefix.path.empty()) prefix.path.pop_back();
    return serialize_url(prefix) + "/" + reference;
}

}  // namespace

std::optional<HttpsUrl> resolve_url_reference(const HttpsUrl& base, std::string_view reference_text) {
    if (!ravirov::is_valid_utf8(reference_text)) return std::nullopt;
    std::string reference = without_ignored_bytes(reference_text);
    const auto scheme = reference_scheme(reference);
    if (!scheme.empty()) {
        if (scheme != "https") return std::nullopt;
        const std::string_view rest = std::string_view(reference).substr(scheme.size() + 1);
        if (rest.starts_with("//")) return HttpsUrlParser(reference).run();
        reference = std::string(rest);
    }
    return HttpsUrlParser(joined_with_base(base, reference)).run();
}

std::string serialize_url(const HttpsUrl& url) {
    std::string text = "https://";
    // A password without a user name is written as ":password@". The parser never stores port 443,
    // so a port that is present is always written.
    if (!url.username.empty() || !url.password.empty()) {
        text += url.username;
        if (!url.password.empty()) text += ":" + url.password;
        text += "@";
    }
    text += url.host.text;
    if (url.port) text += ":" + std::to_string(*url.port);
    for (const auto& segment : url.path) text += "/" + segment;
    if (url.query) text += "?" + *url.query;
    if (url.fragment) text += "#" + *url.fragment;
    return text;
}

// Text that does not parse equals nothing, not even itself. User info and fragments take part in
// the comparison.
bool same_https_url(std::string_view first, std::string_view second) {
    const auto first_url = parse_https_url(first);
    const auto second_url = parse_https_url(second);
    return first_url && second_url && serialize_url(*first_url) == serialize_url(*second_url);
}

}  // namespace bridge::app_updates

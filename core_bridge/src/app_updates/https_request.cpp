/*
 * Requests an https URL and streams the body of a 200 to a sink, following redirects itself so
 * that every target is checked against the allowed domains before it is contacted. For each hop
 * libcurl calls the header and body callbacks, which record what they see in an Exchange and can
 * stop the transfer. The outcome is therefore read from the Exchange first and from libcurl's
 * result second. One handle serves all hops of a call, while each hop gets a new Exchange.
 */
#include "app_updates/https_request.h"

#include <array>
#include <cstdlib>
#include <memory>

#include "app_updates/catalog.h"
#include "app_updates/curl_library.h"
#include "app_updates/https_url.h"
#include "parsers/decimal_text.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/white_space.h"

namespace bridge::app_updates {
namespace {

// Counts the first request as well, so at most five redirects are followed; a redirect in the
// sixth response ends in redirect_limit.
constexpr int kMaxRequests = 6;
constexpr long kConnectSeconds = 15;
// A limit on stalling, not on the whole transfer: a large download may take longer as long as
// bytes keep arriving.
constexpr long kReadSeconds = 45;

// Only reached through a handle, and a handle exists only once libcurl is loaded.
const CurlLibrary& loaded_curl() { return *curl_library(); }

struct CurlRelease {
    void operator()(CURL* handle) const { loaded_curl().easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlRelease>;

// What one response showed while it arrived.
struct Exchange {
    CURL* handle = nullptr;
    ResponseSink* sink = nullptr;
    long status = 0;
    std::optional<std::string> location;
    std::optional<std::string> content_length;
    bool body_expected = false;  // the 200's headers were handed to the sink
    bool stopped_after_headers = false;
    // Set by the callbacks, either from the sink or for a bad length. It outranks libcurl's own
    // result.
    std::optional<DownloadError> error;
};

// Other 3xx answers, such as 304, are not followed and end as http_status.
bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The headers of a response are complete: a 200 hands its length to the sink,
// any other final status stops the transfer before its body is read.
bool finish_headers(Exchange& exchange) {
    loaded_curl().easy_getinfo(exchange.handle, CURLINFO_RESPONSE_CODE, &exchange.status);
    // An interim response such as 103 has its own header block. Its values are dropped so they
    // cannot pass for those of the final response that follows.
    if (exchange.status < 200) {
        exchange.location.reset();
        exchange.content_length.reset();
        return true;
    }
    if (exchange.status != 200) {
        // The stop makes libcurl report a failure; this flag tells perform that it was intended
        // and that the status is to be judged instead.
        exchange.stopped_after_headers = true;
        return false;
    }
    // A missing length reaches the sink as nothing, while an unreadable one fails before the sink
    // is asked.
    std::optional<std::uint64_t> length;
    if (exchange.content_length) {
        length = parse_content_length(*exchange.content_length);
        if (!length) exchange.error = DownloadError::content_length_invalid;
    }
    if (!exchange.error) exchange.error = exchange.sink->headers_complete(length);
    // Opens the way for on_body, which refuses bytes until the sink has agreed to the headers.
    exchange.body_expected = !exchange.error;
    return !exchange.error;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    const std::string_view line(data, size * count);
    const auto trimmed = ravirov::trim_white_space(line);
    // The blank line ends a header block. Returning 0 for a line that has bytes makes libcurl
    // abort the transfer.
    if (trimmed.empty()) return finish_headers(exchange) ? line.size() : 0;
    const auto colon = trimmed.find(':');
    // The status line, such as "HTTP/1.1 200 OK", has no colon and is passed over.
    if (colon == std::string_view::npos) return line.size();
    // Header names are compared in lower case because HTTP ignores their case. Splitting at the
    // first colon keeps the one inside "https:" in the value. A repeated header overwrites the
    // earlier value.
    const auto name = ravirov::ascii_lower(trimmed.substr(0, colon));
    const auto value = std::string(ravirov::trim_white_space(trimmed.substr(colon + 1)));
    if (name == "location") exchange.location = value;
    if (name == "content-length") exchange.content_length = value;
    return line.size();
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    if (!exchange.body_expected) return 0;
    // An error from the sink is kept here, since libcurl would only report that writing failed.
    exchange.error = exchange.sink->body_bytes(std::string_view(data, size * count));
    return exchange.error ? 0 : size * count;
}

long read_limit_seconds() {
#ifdef KALVOR_TEST_HOOKS
    if (const char* value = std::getenv("KALVOR_TEST_DOWNLOAD_READ_SECONDS")) {
        // A value that is not a positive decimal number is ignored and the normal limit applies.
        if (const auto seconds = parse_unsigned_decimal(value); seconds && *seconds > 0)
            return static_cast<long>(*seconds);
    }
#endif
    return kReadSeconds;
}

// A handle for this call only: https alone, no redirects of its own, nothing
// from cookies, netrc or compression, the peer always verified.
CurlHandle https_handle() {
    // Must come before loaded_curl, which dereferences the library pointer without a test.
    if (curl_library() == nullptr) return nullptr;
    CurlHandle handle(loaded_curl().easy_init());
    if (!handle) return handle;
    CURL* h = handle.get();
    const auto& curl = loaded_curl();
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // If libcurl followed redirects itself, the next host would be contacted before
    // redirect_target could check it.
    curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    // Works together with the next option: less than one byte per second for the whole read limit
    // aborts the transfer.
    curl.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, read_limit_seconds());
    curl.easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a process
    // with several threads.
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
#ifdef KALVOR_TEST_HOOKS
    // Test servers present a certificate of a CA made for the test run.
    if (const char* ca = std::getenv("KALVOR_TEST_CA_FILE")) curl.easy_setopt(h, CURLOPT_CAINFO, ca);
#endif
    return handle;
}

// libcurl refuses some Content-Length values itself, before any header reaches us.
bool refused_content_length(const char* message) {
    return std::string_view(message).find("Content-Length") != std::string_view::npos;
}

// One request; the exchange holds its status, headers and any sink error.
std::optional<DownloadError> perform(CURL* handle, const std::string& url, Exchange& exchange) {
    std::array<char, CURL_ERROR_SIZE> message{};
    const auto& curl = loaded_curl();
    curl.easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl.easy_setopt(handle, CURLOPT_HEADERDATA, &exchange);
    curl.easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
    // The buffer lives on this stack frame but the handle outlives it, so the pointer is taken
    // back right after the transfer.
    curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, message.data());
    const CURLcode result = curl.easy_perform(handle);
    curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    // Tested before the result, because a callback's stop also shows up as a libcurl failure and
    // would hide the real cause.
    if (exchange.error) return exchange.error;
    if (result == CURLE_OK || exchange.stopped_after_headers) return std::nullopt;
    if (result == CURLE_WEIRD_SERVER_REPLY && refused_content_length(message.data()))
        return DownloadError::content_length_invalid;
    // Once the sink has accepted the headers, a failure counts as a broken read; before that it
    // counts as a network failure.
    return exchange.body_expected ? DownloadError::read_failed : DownloadError::network_failed;
}

// Returns the URL written out again from its checked parts, so the text that is requested is the
// one that passed the check.
std::optional<std::string> allowed_url(std::string_view url, const std::vector<std::string>& allowed) {
    const auto checked = validate_allowed_https_url(url, allowed);
    if (const auto* valid = std::get_if<HttpsUrl>(&checked)) return serialize_url(*valid);
    return std::nullopt;
}

}  // namespace

std::string_view download_error_code(DownloadError error) {
    // Indexed by the enumerator's value, so the texts must stay in the order in which
    // DownloadError declares its members.
    static constexpr std::array<std::string_view, 12> kCodes = {
        "update_download_url_invalid",    "update_download_network_failed",
        "update_download_http_status",    "update_download_redirect_location_missing",
        "update_download_redirect_limit", "update_download_content_length_invalid",
        "update_download_too_large",      "update_download_read_failed",
        "update_download_write_failed",   "update_download_temp_directory_failed",
        "update_download_hash_invalid",   "update_download_hash_mismatch",
    };
    return kCodes[static_cast<std::size_t>(error)];
}

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
    return parse_unsigned_decimal(value);
}

std::variant<std::string, DownloadError> redirect_target(std::string_view current,
                                                         const std::optional<std::string>& location,
                                                         const std::vector<std::string>& allowed_domains) {
    if (!location) return DownloadError::redirect_location_missing;
    const auto base = parse_https_url(current);
    // A Location may be relative, so it is resolved against the URL that sent it, and the domain
    // check then sees the complete target.
    const auto next = base ? resolve_url_reference(*base, *location) : std::nullopt;
    if (!next) return DownloadError::url_invalid;
    auto checked = allowed_url(serialize_url(*next), allowed_domains);
    if (!checked) return DownloadError::url_invalid;
    return *checked;
}

std::variant<std::string, DownloadError> request_following_verified_redirects(
    std::string_view url, const std::vector<std::string>& allowed_domains, ResponseSink& sink) {
    auto current = allowed_url(url, allowed_domains);
    if (!current) return DownloadError::url_invalid;
    const auto handle = https_handle();
    if (!handle) return DownloadError::network_failed;
    for (int request = 0; request < kMaxRequests; ++request) {
        // Created anew for each hop, so a Location from an earlier response cannot be followed
        // twice.
        Exchange exchange{.handle = handle.get(), .sink = &sink};
        if (const auto error = perform(handle.get(), *current, exchange)) return *error;
        // The sink has received the whole body by now. The returned URL is the one that served it,
        // which differs from the requested one after a redirect.
        if (exchange.status == 200) return *current;
        if (!is_redirect(exchange.status)) return DownloadError::http_status;
        auto next = redirect_target(*current, exchange.location, allowed_domains);
        if (auto* error = std::get_if<DownloadError>(&next)) return *error;
        current = std::get<std::string>(std::move(next));
    }
    return DownloadError::redirect_limit;
}

}  // namespace bridge::app_updates

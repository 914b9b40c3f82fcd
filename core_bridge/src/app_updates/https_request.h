#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One GET over HTTPS with the redirects followed by hand, every address
// checked against the allowed domains before it is contacted.
namespace bridge::app_updates {

enum class DownloadError {
    url_invalid,
    network_failed,
    http_status,
    redirect_location_missing,
    redirect_limit,
    content_length_invalid,
    too_large,
    read_failed,
    write_failed,
    temp_directory_failed,
    hash_invalid,
    hash_mismatch,
};

// "update_download_url_invalid", ...
std::string_view download_error_code(DownloadError error);

// Where the body of the final (200) response goes. `headers_complete` runs
// once, before any byte of the body, with the declared length when there is
// one; either call stops the transfer by giving an error.
class ResponseSink {
  public:
    virtual ~ResponseSink() = default;
    virtual std::optional<DownloadError> headers_complete(std::optional<std::uint64_t> content_length) = 0;
    virtual std::optional<DownloadError> body_bytes(std::string_view bytes) = 0;
};

// Sends GET to the URL and to at most five redirect targets; the body of the
// 200 response goes to the sink. The final URL, or the error.
std::variant<std::string, DownloadError> request_following_verified_redirects(
    std::string_view url, const std::vector<std::string>& allowed_domains, ResponseSink& sink);

// The Location of a redirect resolved against the current URL and checked:
// the next URL, or redirect_location_missing / url_invalid.
std::variant<std::string, DownloadError> redirect_target(std::string_view current,
                                                         const std::optional<std::string>& location,
                                                         const std::vector<std::string>& allowed_domains);

// A Content-Length value: decimal digits, one leading "+" allowed, within 64 bits.
std::optional<std::uint64_t> parse_content_length(std::string_view value);

}  // namespace bridge::app_updates

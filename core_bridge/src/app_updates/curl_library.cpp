/*
 * Binds the libcurl functions once per process, on the first call of curl_library(), and keeps the
 * outcome, so a failed load is not tried again.
 */
#include "app_updates/curl_library.h"

#include <optional>

#include "kalvor_posix/shared_library.h"

namespace bridge::app_updates {
namespace {

std::optional<CurlLibrary> load_curl() {
    // Static because the bound pointers lead into the library and are used long after this
    // function returns.
    static const posix::SharedLibrary library(KALVOR_CURL_SONAME);
    CurlLibrary curl;
    const bool complete = library.bind(curl.easy_init, "curl_easy_init") &&
                          library.bind(curl.easy_setopt, "curl_easy_setopt") &&
                          library.bind(curl.easy_perform, "curl_easy_perform") &&
                          library.bind(curl.easy_getinfo, "curl_easy_getinfo") &&
                          library.bind(curl.easy_cleanup, "curl_easy_cleanup");
    if (!complete) return std::nullopt;
    return curl;
}

}  // namespace

const CurlLibrary* curl_library() {
    static const std::optional<CurlLibrary> curl = load_curl();
    return curl ? &*curl : nullptr;
}

}  // namespace bridge::app_updates

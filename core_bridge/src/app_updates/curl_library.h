#pragma once

#include <curl/curl.h>

// The libcurl functions of the HTTPS requests, from libcurl opened the first
// time a request is made: only the update commands reach the network.
namespace bridge::app_updates {

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
};

// Null when libcurl or one of these functions cannot be loaded.
const CurlLibrary* curl_library();

}  // namespace bridge::app_updates

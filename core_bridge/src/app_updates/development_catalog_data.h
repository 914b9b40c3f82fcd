#pragma once

#include <string_view>

// The signed envelope and the catalog public key compiled into the bridge
// (generated from the files the build settings name).
namespace bridge::app_updates {

std::string_view built_in_catalog_envelope();
std::string_view built_in_catalog_public_key();

}  // namespace bridge::app_updates

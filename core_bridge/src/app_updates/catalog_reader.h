#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app_updates/catalog.h"

// The catalog documents read strictly: a repeated or unknown key, a missing
// required key, a wrong type, a fraction or out-of-range number, or bytes after
// the value make the document unreadable.
namespace bridge::app_updates {

struct SignedCatalogEnvelope {
    std::uint64_t schema_version = 0;  // 0..255
    std::string payload;               // base64url text
    std::string signature;             // base64url text
};

std::optional<SignedCatalogEnvelope> read_catalog_envelope(std::string_view bytes);
std::optional<UpdateCatalogPayload> read_catalog_payload(std::string_view bytes);

}  // namespace bridge::app_updates

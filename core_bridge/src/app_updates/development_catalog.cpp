#include "app_updates/development_catalog.h"

#include "app_updates/development_catalog_data.h"

#ifdef KALVOR_TEST_HOOKS
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#endif

namespace bridge::app_updates {
namespace {

#ifdef KALVOR_TEST_HOOKS
// Test builds only: a file named by the variable replaces the built-in item,
// so bridge tests can run over catalogs they signed with their own keys. An
// unreadable file reads as empty and fails verification.
std::optional<std::string> test_replacement(const char* variable) {
    const char* path = std::getenv(variable);
    if (path == nullptr || *path == '\0') return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string key_line(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}
#endif

}  // namespace

std::variant<UpdateCatalogPayload, std::string> load_development_catalog() {
    std::string envelope(built_in_catalog_envelope());
    std::string public_key(built_in_catalog_public_key());
#ifdef KALVOR_TEST_HOOKS
    if (auto replacement = test_replacement("KALVOR_TEST_CATALOG_ENVELOPE"))
        envelope = std::move(*replacement);
    if (auto replacement = test_replacement("KALVOR_TEST_CATALOG_PUBLIC_KEY")) {
        public_key = key_line(std::move(*replacement));
    }
#endif
    auto verified = verify_catalog(envelope, public_key);
    if (auto* failure = std::get_if<CatalogError>(&verified)) return failure->code();
    return std::get<UpdateCatalogPayload>(std::move(verified));
}

}  // namespace bridge::app_updates

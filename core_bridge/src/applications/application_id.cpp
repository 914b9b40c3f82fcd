/*
 * Derives application ids by hashing identity texts, and checks whether a text has the shape of
 * such an id.
 */
#include "applications/application_id.h"

#include <algorithm>
#include <cctype>

#include "ravirov_core/sha256.h"

namespace bridge {

std::string application_id(std::string_view kind, std::string_view first_identity,
                           std::string_view second_identity) {
    // The length is explicit because a view built from "\0" alone would be empty. As a separator
    // the byte keeps the pairs ab, c and a, bc apart.
    constexpr std::string_view kZero("\0", 1);
    ravirov::Sha256 digest;
    digest.update("kalvor-installed-application-v1");
    digest.update(kZero);
    digest.update(kind);
    digest.update(kZero);
    digest.update(first_identity);
    digest.update(kZero);
    digest.update(second_identity);
    return digest.hex_digest();
}

bool is_application_id_form(std::string_view id) {
    return id.size() == 64 && std::all_of(id.begin(), id.end(), [](char c) {
               // isxdigit is undefined for negative values other than EOF, which a plain char can
               // hold.
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

}  // namespace bridge

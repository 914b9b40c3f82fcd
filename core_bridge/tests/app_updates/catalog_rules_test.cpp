#include <gtest/gtest.h>

#include "app_updates/catalog.h"

namespace bridge::app_updates {
namespace {

TEST(CatalogFieldRules, TeamIdsVersionsAndBundleNames) {
    EXPECT_TRUE(valid_team_id("AB12CD34EF"));
    for (std::string_view refused : {"ab12cd34ef", "AB12CD34E", "AB12CD34EFG", "AB12CD34E-", ""}) {
        EXPECT_FALSE(valid_team_id(refused)) << refused;
    }
    EXPECT_TRUE(valid_version("1.2.3-beta_4+build.5"));
    EXPECT_TRUE(valid_version(std::string(80, '1')));
    for (std::string_view refused : {"", "1.2 (3)", "1,2", "1.2/3"}) {
        EXPECT_FALSE(valid_version(refused)) << refused;
    }
    EXPECT_FALSE(valid_version(std::string(81, '1')));
    EXPECT_TRUE(valid_app_bundle_name("A.app"));
    EXPECT_TRUE(valid_app_bundle_name("Viewer Pro.app"));
    for (std::string_view refused : {".app", "Viewer.APP", "Viewer.app/", "a/b.app", "a\\b.app",
                                     "Vi\tewer.app", "Viewer\x7f.app", "Viewer"}) {
        EXPECT_FALSE(valid_app_bundle_name(refused)) << refused;
    }
    EXPECT_FALSE(valid_app_bundle_name(std::string(252, 'a') + ".app"));
}

TEST(CatalogDomainRules, ValidDomain) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"example.com", true},
        {"Example.COM", true},
        {"a-b.example", true},
        {"123.456", true},  // all-digit labels are names here
        {"localhost", true},
        {std::string(63, 'a') + ".com", true},
        {std::string(64, 'a') + ".com", false},
        {"", false},
        {".example.com", false},
        {"example.com.", false},
        {"a..b", false},
        {"-a.example", false},
        {"a-.example", false},
        {"a_b.example", false},
        {"xn--mnchen-3ya.example", true},
        {"m\xC3\xBCnchen.example", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(valid_domain(text), valid) << text;
    std::string longest;
    while (longest.size() < 253) longest += longest.empty() ? "a" : ".a";
    EXPECT_TRUE(valid_domain(longest));
    EXPECT_FALSE(valid_domain(longest + "a"));
}

TEST(CatalogDomainRules, AllowedDomainsCoverThemselvesAndNamesBelow) {
    const std::vector<std::string> allowed = {"updates.example.com"};
    const std::vector<std::pair<std::string_view, bool>> hosts = {
        {"updates.example.com", true},
        {"cdn.updates.example.com", true},
        {"a.b.updates.example.com", true},
        {"UPDATES.Example.com", true},
        {"updates.example.com.", true},  // a trailing dot is ignored
        {"updates.example.com..", true},
        {"example.com", false},              // the parent
        {"evilupdates.example.com", false},  // the same letters without the dot
        {"updates.example.com.evil.net", false},
        {"updates-example.com", false},
        {"", false},
        {".", false},
    };
    for (const auto& [host, covered] : hosts) EXPECT_EQ(domain_allowed(host, allowed), covered) << host;

    EXPECT_FALSE(domain_allowed("updates.example.com", {}));
    EXPECT_TRUE(
        domain_allowed("cdn.example.com", {"bad domain", "Example.COM.."}));  // an invalid one is skipped
    EXPECT_FALSE(domain_allowed("127.0.0.1", {"127.0.0.1", "0.1"}));
    EXPECT_FALSE(domain_allowed("[::1]", {"::1"}));
    EXPECT_FALSE(domain_allowed("::1", {"::1"}));
}

TEST(CatalogDomainRules, HttpsUrlsWithAllowedHosts) {
    const std::vector<std::string> allowed = {"example.com"};
    const std::vector<std::tuple<std::string_view, bool, bool>> cases = {
        // text, is_https_url, validate_allowed_https_url accepts
        {"https://downloads.example.com/App-2.0.zip", true, true},
        {"HTTPS://Downloads.EXAMPLE.com:8443/a?b#c", true, true},
        {"https://example.com./a", true, true},
        {"https://example.com:65536/a", false, false},
        {"https://user@example.com/a", false, false},
        {"https://user:secret@example.com/a", false, false},
        {"https://:secret@example.com/a", false, false},
        {"http://example.com/a", false, false},
        {"https://notexample.com/a", true, false},
        {"https://example.com.evil.net/a", true, false},
        {"https://93.184.216.34/a", true, false},
        {"https://1572395042/a", true, false},  // 93.184.216.34 as one number
        {"https://0x5d.0xb8.0xd8.0x22/a", true, false},
        {"https://[2606:2800:220:1::]/a", true, false},
        {"https://exa%6Dple.com/a", true, true},
        {"//example.com/a", false, false},
    };
    for (const auto& [text, https, allowed_url] : cases) {
        EXPECT_EQ(is_https_url(text), https) << text;
        const auto result = validate_allowed_https_url(text, allowed);
        EXPECT_EQ(std::holds_alternative<HttpsUrl>(result), allowed_url) << text;
        if (const auto* error = std::get_if<CatalogError>(&result)) {
            EXPECT_EQ(error->code(), "update_catalog_invalid_entry:download_url");
        }
    }
    const auto accepted = validate_allowed_https_url("https://CDN.Example.com:443/x", allowed);
    ASSERT_TRUE(std::holds_alternative<HttpsUrl>(accepted));
    EXPECT_EQ(serialize_url(std::get<HttpsUrl>(accepted)), "https://cdn.example.com/x");
}

}  // namespace
}  // namespace bridge::app_updates

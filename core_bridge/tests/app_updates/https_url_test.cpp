#include "app_updates/https_url.h"

#include <gtest/gtest.h>

namespace bridge::app_updates {
namespace {

struct UrlCase {
    std::string_view input;
    std::optional<std::string_view> href;  // nothing: not an https URL
};

// Expected serialisations were computed once with the whatwg-url package
// (the reference implementation of the WHATWG URL Standard, version 14),
// installed into a temporary folder outside the repository; this test needs
// nothing beyond the project's own packages. That package also parses the
// http and ftp rows; this parser answers only for https.
const std::vector<UrlCase> kUrlCases = {
    {"HTTPS://Example.COM", "https://example.com/"},
    {"https://example.com:443/a", "https://example.com/a"},
    {"https://example.com:0443/", "https://example.com/"},
    {"https://example.com:443", "https://example.com/"},
    {"https://example.com:8443/a?b#c", "https://example.com:8443/a?b#c"},
    {"https://example.com:65535/", "https://example.com:65535/"},
    {"https://example.com:65536/", std::nullopt},
    {"https://example.com:99999999999999999999/", std::nullopt},
    {"https://example.com:12a/", std::nullopt},
    {"https://example.com:/", "https://example.com/"},
    {"https://user@example.com/", "https://user@example.com/"},
    {"https://user:pa:ss@example.com/", "https://user:pa%3Ass@example.com/"},
    {"https://user:pass@example.com:443/", "https://user:pass@example.com/"},
    {"https://a@b@example.com/", "https://a%40b@example.com/"},
    {"https://@example.com/", "https://example.com/"},
    {"https://:@example.com/", "https://example.com/"},
    {"https://user@/", std::nullopt},
    {"https:example.com", "https://example.com/"},
    {"https:///example.com/", "https://example.com/"},
    {"https:\\\\example.com\\a\\b", "https://example.com/a/b"},
    {" \t https://example.com/a\tb\nc \n", "https://example.com/abc"},
    {"https://exa\tmple.com/", "https://example.com/"},
    {"https://0x7f.0.0.1/", "https://127.0.0.1/"},
    {"https://2130706433/", "https://127.0.0.1/"},
    {"https://0177.0.0.1/", "https://127.0.0.1/"},
    {"https://127.1/", "https://127.0.0.1/"},
    {"https://0x100000000/", std::nullopt},
    {"https://256.0.0.1/", std::nullopt},
    {"https://1.2.3.4.5/", std::nullopt},
    {"https://1.2.3.4./", "https://1.2.3.4/"},
    {"https://example.0x1/", std::nullopt},
    {"https://123.example/", "https://123.example/"},
    {"https://[::1]/", "https://[::1]/"},
    {"https://[0:0:0:0:0:0:0:1]:8443/", "https://[::1]:8443/"},
    {"https://[2001:DB8:0:0:1:0:0:1]/", "https://[2001:db8::1:0:0:1]/"},
    {"https://[::ffff:192.168.0.1]/", "https://[::ffff:c0a8:1]/"},
    {"https://[::1/", std::nullopt},
    {"https://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
    {"https://[1::2::3]/", std::nullopt},
    {"https://[::1.2.3.04]/", std::nullopt},
    {"https://m\xC3\xBCnchen.example/", "https://xn--mnchen-3ya.example/"},
    {"https://\xEF\xBC\xA5\xEF\xBC\xB8\xEF\xBC\xA1\xEF\xBC\xAD\xEF\xBC\xB0\xEF\xBC\xAC\xEF\xBC\xA5.com/",
     "https://example.com/"},  // full-width letters
    {"https://example\xE3\x80\x82"
     "com/",
     "https://example.com/"},  // ideographic full stop
    {"https://\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/\xE3\x83\x91\xE3\x82\xB9",
     "https://xn--r8jz45g.xn--zckzah/%E3%83%91%E3%82%B9"},
    {"https://ex%41mple.com/", "https://example.com/"},
    {"https://exa mple.com/", std::nullopt},
    {"https://exa%20mple.com/", std::nullopt},
    {"https://exam%ple.com/", std::nullopt},
    {"https://ex\x01"
     "ample.com/",
     std::nullopt},
    {"https://xn--a.com/", std::nullopt},
    {"https://XN--MNCHEN-3YA.example/", "https://xn--mnchen-3ya.example/"},
    {"https://a_b.example/", "https://a_b.example/"},
    {"https://-a-.example/", "https://-a-.example/"},
    {"https://a..b/", "https://a..b/"},
    {"https://EXAMPLE.com./", "https://example.com./"},
    {"https://example.com/a/../b/./c", "https://example.com/b/c"},
    {"https://example.com/%2e%2E/x", "https://example.com/x"},
    {"https://example.com/a/..", "https://example.com/"},
    {"https://example.com/..", "https://example.com/"},
    {"https://example.com/\xC3\xA4 ^{x}?q=\xC3\xA4 '\"#f \xC3\xA4`",
     "https://example.com/%C3%A4%20%5E%7Bx%7D?q=%C3%A4%20%27%22#f%20%C3%A4%60"},
    {"https://example.com?x", "https://example.com/?x"},
    {"https://example.com#", "https://example.com/#"},
    {"http://example.com/", std::nullopt},  // whatwg-url: http://example.com/
    {"ftp://example.com/", std::nullopt},   // whatwg-url: ftp://example.com/
    {"example.com/a", std::nullopt},
    {"//example.com/", std::nullopt},
    {"", std::nullopt},
    {"https://", std::nullopt},
    {"https://:443/", std::nullopt},
};

TEST(HttpsUrl, SerialisesLikeTheReferenceImplementation) {
    for (const auto& c : kUrlCases) {
        const auto url = parse_https_url(c.input);
        ASSERT_EQ(url.has_value(), c.href.has_value()) << c.input;
        if (url) {
            EXPECT_EQ(serialize_url(*url), *c.href) << c.input;
        }
    }
}

TEST(HttpsUrl, KeepsComponentsApart) {
    const auto url = parse_https_url("https://u:p@[::1]:8443/a/b%2Fc?q#f");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->username, "u");
    EXPECT_EQ(url->password, "p");
    EXPECT_EQ(url->host, (UrlHost{HostKind::ipv6, "[::1]"}));
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->path, (std::vector<std::string>{"a", "b%2Fc"}));
    EXPECT_EQ(url->query, "q");
    EXPECT_EQ(url->fragment, "f");

    const auto numeric = parse_https_url("https://0x7f.1/");
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->host, (UrlHost{HostKind::ipv4, "127.0.0.1"}));
    EXPECT_FALSE(numeric->query);
    EXPECT_FALSE(parse_https_url("https://example.com/\xC3"));  // not UTF-8
}

TEST(HttpsUrl, SameUrlIgnoresOnlyWhatTheStandardNormalises) {
    const std::vector<std::tuple<std::string_view, std::string_view, bool>> pairs = {
        {"https://Updates.Example.com/feed.xml", "https://updates.example.com/feed.xml", true},
        {"HTTPS://updates.example.com:443/feed.xml", "https://updates.example.com/feed.xml", true},
        {"https://updates.example.com", "https://updates.example.com/", true},
        {"https://updates.example.com/feed/", "https://updates.example.com/feed", false},
        {"https://updates.example.com/feed?x", "https://updates.example.com/feed", false},
        {"https://updates.example.com/Feed", "https://updates.example.com/feed", false},
        {"https://updates.example.com:8443/", "https://updates.example.com/", false},
        {"http://updates.example.com/", "http://updates.example.com/", false},
        {"not a url", "not a url", false},
    };
    for (const auto& [first, second, same] : pairs) {
        EXPECT_EQ(same_https_url(first, second), same) << first << " | " << second;
    }
}

}  // namespace
}  // namespace bridge::app_updates

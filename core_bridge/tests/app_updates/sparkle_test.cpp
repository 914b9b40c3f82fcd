/*
 * Tests the Sparkle appcast reader, its version comparison and the check of archive signatures.
 * The feed tests build XML with enclosure() and feed(), and read() turns the parser's result into
 * one line, either an error code or "version type url", so a single comparison covers the whole
 * choice. The version tests call the numeric helpers directly. The signature tests sign bytes with
 * a key pair shared by the suite and compare the verdict for good and damaged keys, signatures and
 * files.
 */
#include "app_updates/sparkle.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>

#include "app_updates/base64url.h"
#include "application_bundles.h"
#include "bridge_runner.h"
#include "catalog_key_pair.h"

namespace bridge::app_updates {
namespace {
namespace fs = std::filesystem;

// The downloads below use dl.feed.example, so they also rely on subdomains of an allowed host
// being accepted.
const std::vector<std::string> kAllowed = {"feed.example"};

// The extra text goes into the tag as it stands and must be complete attributes.
std::string enclosure(const std::string& version, const std::string& url = "https://dl.feed.example/App.zip",
                      const std::string& extra = "") {
    return "<item><enclosure url=\"" + url + "\" sparkle:version=\"" + version + "\" " + extra + "/></item>";
}

std::string feed(const std::string& items) {
    return "<?xml version=\"1.0\"?><rss "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel>" +
           items + "</channel></rss>";
}

// By default the app is at 1.0 on macOS 14.1, so an enclosure is a candidate from anything above
// 1.0.
std::string read(const std::string& body, const std::string& installed = "1.0",
                 const std::string& macos = "14.1") {
    const auto result = parse_sparkle_appcast(body, installed, macos, kAllowed);
    if (const auto* error = std::get_if<SparkleAppcastError>(&result))
        return std::string(sparkle_error_code(*error));
    const auto& candidate = std::get<SparkleUpdateCandidate>(result);
    return candidate.version + " " + std::string(json_name(candidate.package_type)) + " " + candidate.url;
}

TEST(SparkleAppcast, OnlyNewerCompatibleEnclosuresAreCheckedInFull) {
    // An old enclosure with a bad length or type does not spoil the feed.
    EXPECT_EQ(
        read(feed(enclosure("0.9", "https://dl.feed.example/App.exe", "length=\"x\"") + enclosure("2.0"))),
        "2.0 zip https://dl.feed.example/App.zip");
    // An old one on a foreign host does.
    EXPECT_EQ(read(feed(enclosure("0.9", "https://other.example/App.zip") + enclosure("2.0"))),
              "sparkle_appcast_untrusted_download_url");
    // A newer enclosure gets the full check: a negative length makes it invalid.
    EXPECT_EQ(read(feed(enclosure("2.0", "https://dl.feed.example/App.zip", "length=\"-4\""))),
              "sparkle_appcast_invalid_enclosure");
    // One byte more than 8 GiB (8 * 1024^3 = 8589934592).
    EXPECT_EQ(read(feed(enclosure("2.0", "https://dl.feed.example/App.zip", "length=\"8589934593\""))),
              "sparkle_appcast_package_too_large");
    // The type comes from the path, here /get; the App.zip in the query does not count.
    EXPECT_EQ(read(feed(enclosure("2.0", "https://dl.feed.example/get?f=App.zip"))),
              "sparkle_appcast_unsupported_package_type");
    // The installed version itself is no update, nor is an older one.
    EXPECT_EQ(read(feed(enclosure("1.0") + enclosure("0.5"))), "sparkle_appcast_no_compatible_update");
}

TEST(SparkleAppcast, PackageTypeIgnoresCaseAndEqualVersionsPickTheLaterOne) {
    EXPECT_EQ(read(feed(enclosure("2.0", "https://dl.feed.example/App.ZIP"))),
              "2.0 zip https://dl.feed.example/App.ZIP");
    // On a tie the later enclosure replaces the earlier, so b.pkg wins over a.dmg; the 1.9 after
    // it changes nothing.
    EXPECT_EQ(read(feed(enclosure("2.0", "https://dl.feed.example/a.dmg") +
                        enclosure("2.0", "https://dl.feed.example/b.pkg") + enclosure("1.9"))),
              "2.0 pkg https://dl.feed.example/b.pkg");
    // Parts compare as numbers: 10 is above 9, although "1.10" sorts before "1.9" as text.
    EXPECT_EQ(read(feed(enclosure("1.10") + enclosure("1.9"))), "1.10 zip https://dl.feed.example/App.zip");
    // These are no tie, or the later 2.0 would win: with equal leading parts the version with more
    // parts is the newer.
    EXPECT_EQ(read(feed(enclosure("2.0.0") + enclosure("2.0"))), "2.0.0 zip https://dl.feed.example/App.zip");
}

TEST(SparkleAppcast, NamesAndNamespaces) {
    // Both attributes have the local name version. The reader refuses the pair instead of
    // preferring one.
    const std::string both =
        "<item><enclosure url=\"https://dl.feed.example/a.zip\" sparkle:version=\"2\" "
        "version=\"3\"/></item>";
    EXPECT_EQ(read(feed(both)), "sparkle_appcast_invalid_enclosure");
    // A prefix that was never declared is an XML error, not an attribute to ignore.
    EXPECT_EQ(read("<rss><enclosure url=\"https://dl.feed.example/a.zip\" undeclared:version=\"2\"/></rss>"),
              "sparkle_appcast_invalid_xml");
    // Both prefixes stand for the same namespace, so a:x and b:x are one attribute given twice.
    EXPECT_EQ(
        read("<rss xmlns:a=\"u\" xmlns:b=\"u\"><enclosure url=\"https://dl.feed.example/a.zip\" a:x=\"1\" "
             "b:x=\"2\" version=\"2\"/></rss>"),
        "sparkle_appcast_invalid_xml");
    EXPECT_EQ(
        read("<rss><enclosure url=\"https://dl.feed.example/a.zip\" version=\"2\" version=\"3\"/></rss>"),
        "sparkle_appcast_invalid_xml");
    // The element is found by its local name under any prefix, and shortVersionString takes
    // precedence over version: 4, not 3.
    EXPECT_EQ(read("<rss><x:enclosure xmlns:x=\"u\" url=\"https://dl.feed.example/a.zip\" "
                   "x:shortVersionString=\"4\" "
                   "version=\"3\"/></rss>"),
              "4 zip https://dl.feed.example/a.zip");
    EXPECT_EQ(read(feed("<enclosure/>")), "sparkle_appcast_invalid_enclosure");
    // A blank version counts as missing.
    EXPECT_EQ(read(feed(enclosure(" "))), "sparkle_appcast_invalid_enclosure");
}

TEST(SparkleAppcast, ABadEnclosureBeforeBrokenXmlGivesItsOwnCode) {
    // Enclosures are judged while the XML is being read, so the foreign host is reported before
    // the parser gets to the broken tag.
    EXPECT_EQ(read(feed(enclosure("2.0", "https://other.example/a.zip")) + "<broken"),
              "sparkle_appcast_untrusted_download_url");
    // A good enclosure does not save the feed: the error after it discards the result.
    EXPECT_EQ(read(feed(enclosure("2.0")) + "</broken>"), "sparkle_appcast_invalid_xml");
    std::string many;
    // Each of the 1001 is older than the installed version, so the limit counts enclosures seen
    // and not candidates.
    for (int i = 0; i < 1001; ++i) many += enclosure("0.1");
    EXPECT_EQ(read(feed(many)), "sparkle_appcast_too_many_items");
}

TEST(SparkleAppcast, MinimumSystemVersions) {
    const auto release = [](const std::string& minimum) {
        return enclosure("2.0", "https://dl.feed.example/App.zip",
                         "sparkle:minimumSystemVersion=\"" + minimum + "\"");
    };
    const auto needs = [&](const std::string& minimum) { return feed(release(minimum)); };
    // The default macOS 14.1 is below 15.0.
    EXPECT_EQ(read(needs("15.0")), "sparkle_appcast_no_compatible_update");
    // The rule of more parts holds for macOS too: "14" is below "14.0", while 14.0 meets a minimum
    // of 14.
    EXPECT_EQ(read(needs("14.0"), "1.0", "14"), "sparkle_appcast_no_compatible_update");
    EXPECT_EQ(read(needs("14"), "1.0", "14.0"), "2.0 zip https://dl.feed.example/App.zip");
    // An unknown macOS cannot say the release is too new for it.
    EXPECT_EQ(read(needs("11.0"), "1.0", "0"), "update_macos_version_unavailable");
    // 1.5 states no minimum, so it can be offered even on an unknown macOS, although 2.0 is newer.
    EXPECT_EQ(read(feed(release("11.0") + enclosure("1.5")), "1.0", "0"),
              "1.5 zip https://dl.feed.example/App.zip");
}

TEST(SparkleVersions, NumericReading) {
    // One leading lower-case v is dropped, and each part may carry a plus sign.
    EXPECT_EQ(numeric_version("v1.2"), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(numeric_version("+1.+2"), (std::vector<std::uint64_t>{1, 2}));
    // Among the refused texts are one with nine parts and 2^64, which no longer fits the 64-bit
    // part.
    for (const auto* text :
         {"V1.2", "1..2", "1.2b", " 1", "1.-2", "1.2.3.4.5.6.7.8.9", "", "18446744073709551616"})
        EXPECT_FALSE(numeric_version(text)) << text;
    EXPECT_TRUE(macos_version_at_least("10.15.0", "10.15"));
    EXPECT_FALSE(macos_version_at_least("10.15", "10.15.0"));
    // A minimum that cannot be read counts as not met.
    EXPECT_FALSE(macos_version_at_least("14.0", "fourteen"));
}

std::string standard_base64(std::string_view bytes) {
    // Four characters for every three bytes begun: 32 bytes give 4 * 11 = 44, and 64 give 88.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return text;
}

std::string without_padding(std::string text) {
    while (text.ends_with('=')) text.pop_back();
    return text;
}

class SparkleSignature : public ::testing::Test {
  protected:
    // One pair serves the whole suite. It must exist before the first fixture is built, because
    // the key member reads it.
    static void SetUpTestSuite() { pair_ = new app_updates_test::CatalogKeyPair(); }
    static void TearDownTestSuite() { delete pair_; }

    bridge_test::TempHome temp;
    fs::path archive = temp.root() / "App.zip";
    // The pair gives its public key as base64url, while Sparkle keys are standard base64, so it is
    // decoded and encoded again.
    std::string key = standard_base64(*decode_base64url(pair_->public_key()));

    std::string verdict(const std::string& public_key, const std::string& signature, const fs::path& path) {
        const auto error = verify_sparkle_archive_signature(path, public_key, signature);
        return error ? std::string(sparkle_error_code(*error)) : "ok";
    }
    static std::string sign(std::string_view bytes) { return standard_base64(pair_->sign(bytes)); }

  private:
    static inline app_updates_test::CatalogKeyPair* pair_ = nullptr;
};

TEST_F(SparkleSignature, PaddedAndUnpaddedTextsVerify) {
    bridge_test::write_bytes(archive, "archive bytes");
    const auto signature = sign("archive bytes");
    EXPECT_EQ(verdict(key, signature, archive), "ok");
    // White space around the key and missing padding are both tolerated.
    EXPECT_EQ(verdict(" " + without_padding(key) + "\n", without_padding(signature), archive), "ok");
    EXPECT_EQ(verdict(key, sign("other bytes"), archive), "sparkle_signature_mismatch");
    std::string url_safe = signature;
    for (auto& c : url_safe) c = c == '+' ? '-' : c == '/' ? '_' : c;
    // A signature may contain neither + nor /, and then the URL-safe text is the same valid one
    // and proves nothing.
    if (url_safe != signature) {
        EXPECT_EQ(verdict(key, url_safe, archive), "sparkle_signature_invalid");
    }
    EXPECT_EQ(verdict(key, "a-b_", archive), "sparkle_signature_invalid");
}

TEST_F(SparkleSignature, RefusalsInOrder) {
    bridge_test::write_bytes(archive, "archive bytes");
    const auto signature = sign("archive bytes");
    fs::create_symlink(archive, temp.root() / "link.zip");
    // Each call has one fault, going from the key through the signature to the file.
    EXPECT_EQ(verdict("  ", signature, archive), "sparkle_signature_public_key_missing");
    EXPECT_EQ(verdict("***", signature, archive), "sparkle_signature_public_key_invalid");
    // Sound base64, but five bytes are no key; the next line does the same to the signature.
    EXPECT_EQ(verdict(standard_base64("short"), signature, archive), "sparkle_signature_public_key_invalid");
    EXPECT_EQ(verdict(key, standard_base64("short"), archive), "sparkle_signature_invalid");
    // The link leads to the very archive that verifies, yet it is refused, as is a folder.
    EXPECT_EQ(verdict(key, signature, temp.root() / "link.zip"), "sparkle_signature_package_unavailable");
    EXPECT_EQ(verdict(key, signature, temp.root()), "sparkle_signature_package_unavailable");
    // y = p encodes no point.
    std::string not_a_point(32, '\xff');
    // The bytes are little-endian: ed, thirty times ff and 7f make 2^255 - 19. The length is
    // right, so the refusal depends on the point itself.
    not_a_point[0] = '\xed';
    not_a_point[31] = '\x7f';
    EXPECT_EQ(verdict(standard_base64(not_a_point), signature, archive),
              "sparkle_signature_public_key_invalid");
    // Grows the file to one byte over the limit. Its content no longer fits the signature either,
    // so the code shows that size is checked before a mismatch is reported.
    fs::resize_file(archive, kSignedArchiveLimit + 1);
    EXPECT_EQ(verdict(key, signature, archive), "sparkle_signature_package_too_large");
}

}  // namespace
}  // namespace bridge::app_updates

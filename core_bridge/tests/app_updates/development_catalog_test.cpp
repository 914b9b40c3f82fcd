/*
 * Calls load_development_catalog first with the built-in envelope and key, then with files that
 * take their place. The fixture writes those files into its key pair's folder and names them in
 * two environment variables, which the loader reads. The expected codes show which of the two
 * inputs is judged first and that a replacement file is not quietly skipped. The last test runs
 * the signing script and sends its output through the same loader.
 */
#include "app_updates/development_catalog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app_updates/base64url.h"
#include "catalog_key_pair.h"

namespace bridge::app_updates {
namespace {

using app_updates_test::CatalogKeyPair;
namespace fs = std::filesystem;

// Here the error is the code itself, as text, and not a CatalogError.
std::string code_of(const std::variant<UpdateCatalogPayload, std::string>& result) {
    const auto* code = std::get_if<std::string>(&result);
    return code == nullptr ? "ok" : *code;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read right away.
void write_file(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DevelopmentCatalog, BuiltInCatalogVerifiesAndHoldsOneSparkleEntry) {
    const auto result = load_development_catalog();
    ASSERT_TRUE(std::holds_alternative<UpdateCatalogPayload>(result)) << code_of(result);
    const auto& payload = std::get<UpdateCatalogPayload>(result);
    ASSERT_EQ(payload.entries.size(), 1u);
    const auto& entry = payload.entries.front();
    EXPECT_EQ(entry.discovery.type, "sparkle");
    EXPECT_EQ(entry.download.package_type, PackageType::zip);
    EXPECT_EQ(entry.download.allowed_domains.size(), 1u);
    // A Sparkle entry takes its release from the feed, so the direct-download fields stay empty.
    EXPECT_TRUE(entry.download.download_url.empty() && entry.download.sha256.empty());
    EXPECT_EQ(entry.verification.architecture, Architecture::universal);
    EXPECT_FALSE(entry.verification.minimum_macos.empty());
    EXPECT_TRUE(payload.generated_at.ends_with("Z"));
}

// The test build's switches: files named in the environment replace the
// built-in envelope or key (release builds compile them out).
class ReplacedCatalog : public ::testing::Test {
  protected:
    // Environment variables belong to the whole process. Left set, they would also replace the
    // catalog in later tests, including the one for the built-in catalog.
    void TearDown() override {
        unsetenv("KALVOR_TEST_CATALOG_ENVELOPE");
        unsetenv("KALVOR_TEST_CATALOG_PUBLIC_KEY");
    }

    // The variable gets the path, not the text. setenv copies the string, so the local path may
    // go, but the file must last until the loader has run.
    void replace(const char* variable, const std::string& name, std::string_view text) {
        const auto path = pair_.folder() / name;
        write_file(path, text);
        setenv(variable, path.c_str(), 1);
    }

    CatalogKeyPair pair_;
};

TEST_F(ReplacedCatalog, TestKeyAndEnvelopeReplaceBoth) {
    // A generated_at of "now" passes, so the value is not parsed as a time.
    const nlohmann::json payload = {
        {"catalog_version", "test"}, {"generated_at", "now"}, {"entries", nlohmann::json::array()}};
    replace("KALVOR_TEST_CATALOG_ENVELOPE", "envelope.json", pair_.envelope(payload.dump()));
    // A key file may end in a line feed, as the signing script writes it.
    replace("KALVOR_TEST_CATALOG_PUBLIC_KEY", "key.txt", pair_.public_key() + "\n");
    const auto result = load_development_catalog();
    ASSERT_TRUE(std::holds_alternative<UpdateCatalogPayload>(result)) << code_of(result);
    EXPECT_EQ(std::get<UpdateCatalogPayload>(result).catalog_version, "test");
}

TEST_F(ReplacedCatalog, EachReplacementAloneBreaksTheSignature) {
    replace("KALVOR_TEST_CATALOG_PUBLIC_KEY", "key.txt", pair_.public_key());
    EXPECT_EQ(code_of(load_development_catalog()), "update_catalog_invalid_signature");
    // Brings back the built-in key, so that the next step tests the envelope alone.
    unsetenv("KALVOR_TEST_CATALOG_PUBLIC_KEY");
    // The payload is no catalog either, but the signature is checked first and decides the code.
    replace("KALVOR_TEST_CATALOG_ENVELOPE", "envelope.json", pair_.envelope("{}"));
    EXPECT_EQ(code_of(load_development_catalog()), "update_catalog_invalid_signature");
}

TEST_F(ReplacedCatalog, UnreadableFilesFailVerification) {
    // A missing file counts as a bad key. The loader does not fall back on the built-in one.
    setenv("KALVOR_TEST_CATALOG_PUBLIC_KEY", (pair_.folder() / "missing").c_str(), 1);
    EXPECT_EQ(code_of(load_development_catalog()), "update_catalog_invalid_public_key");
    // The key variable is still set, so both inputs are now unreadable, and the envelope is the
    // one reported.
    setenv("KALVOR_TEST_CATALOG_ENVELOPE", (pair_.folder() / "missing").c_str(), 1);
    EXPECT_EQ(code_of(load_development_catalog()), "update_catalog_invalid_envelope");
}

// The signing script makes exactly the envelope the bridge accepts.
TEST_F(ReplacedCatalog, SigningScriptOutputVerifies) {
    const auto catalog = pair_.folder() / "catalog.json";
    // The keys are out of order, the text has line breaks, and the é is written as an escape. The
    // script must bring all three into one fixed form.
    write_file(catalog, R"({
  "generated_at": "2026-12-16T12:00:00Z",
  "entries": [],
  "catalog_version": "script \u00e9"
})");
    const std::map<std::string, std::string> environment = {{"PATH", "/usr/bin:/bin"}};
    const auto signed_run = bridge_test::run_program(
        "/bin/bash", {KALVOR_SIGN_CATALOG_SCRIPT, pair_.private_key_file().string(), catalog.string()},
        environment);
    ASSERT_EQ(signed_run.exit_status, 0) << signed_run.err;
    const auto key_run = bridge_test::run_program(
        "/bin/bash", {KALVOR_SIGN_CATALOG_SCRIPT, "--public-key", pair_.private_key_file().string()},
        environment);
    ASSERT_EQ(key_run.exit_status, 0) << key_run.err;
    EXPECT_EQ(key_run.out, pair_.public_key() + "\n");

    const auto envelope = nlohmann::json::parse(signed_run.out);
    // The first line feed is also the last character.
    EXPECT_EQ(signed_run.out.find('\n'), signed_run.out.size() - 1);  // one line
    // The signed bytes have sorted keys and no spaces, and é as the two UTF-8 bytes C3 A9. Those
    // stand in an ordinary literal because raw strings do not process escapes.
    EXPECT_EQ(decode_base64url(envelope["payload"].get<std::string>()),
              R"({"catalog_version":"script )"
              "\xC3\xA9"
              R"(","entries":[],"generated_at":"2026-12-16T12:00:00Z"})");
    replace("KALVOR_TEST_CATALOG_ENVELOPE", "envelope.json", signed_run.out);
    replace("KALVOR_TEST_CATALOG_PUBLIC_KEY", "key.txt", key_run.out);
    EXPECT_EQ(code_of(load_development_catalog()), "ok");

    // A repeated key makes the script fail with nothing on standard output, so a caller cannot
    // pick up half an envelope.
    write_file(catalog, R"({"catalog_version":"1","catalog_version":"2","generated_at":"x","entries":[]})");
    const auto repeated = bridge_test::run_program(
        "/bin/bash", {KALVOR_SIGN_CATALOG_SCRIPT, pair_.private_key_file().string(), catalog.string()},
        environment);
    EXPECT_NE(repeated.exit_status, 0);
    EXPECT_EQ(repeated.out, "");
}

}  // namespace
}  // namespace bridge::app_updates

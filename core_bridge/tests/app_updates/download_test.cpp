/*
 * Runs fetch_bounded_bytes and download_package against a local HTTPS server and compares their
 * error codes. The suite shares one server, while each test has its own temporary home, with
 * TMPDIR pointing into it and a variable naming the server's CA file. Tests set up routes and
 * redirects, make the request and then look at the result. For packages they also look at what is
 * left on disk below TMPDIR.
 */
#include "app_updates/download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "application_bundles.h"
#include "bridge_runner.h"
#include "local_https_server.h"

namespace bridge::app_updates {
namespace {
namespace fs = std::filesystem;
using app_updates_test::LocalHttpsServer;

// Covers the name itself and the names below it, such as dl.feed.localhost, but not
// evil.localhost.
const std::vector<std::string> kFeedDomain = {"feed.localhost"};

// One server for the suite: making its certificates starts openssl.
class Download : public ::testing::Test {
  protected:
    // The server keeps its files inside this home, so the home is made first and, in the
    // tear-down, deleted last.
    static void SetUpTestSuite() {
        server_home_ = new bridge_test::TempHome();
        server_ = new LocalHttpsServer(server_home_->root() / "server");
    }
    static void TearDownTestSuite() {
        delete server_;
        delete server_home_;
    }

    bridge_test::TempHome temp;
    // Reads server_ while the fixture is built. That works because GoogleTest runs SetUpTestSuite
    // before it creates the first fixture object.
    bridge_test::ScopedVariable ca{"KALVOR_TEST_CA_FILE", server_->ca_file().c_str()};
    bridge_test::ScopedVariable tmpdir{"TMPDIR", temp.tmp().c_str()};

    LocalHttpsServer& server() { return *server_; }
    // Different host names lead to the same server and port, which is how the tests step on and
    // off the allowed domains.
    std::string url(const std::string& path, const std::string& host = "feed.localhost") {
        return server_->origin(host) + path;
    }
    fs::path downloads() const { return temp.tmp() / "kalvor-update-engine" / "downloads"; }
    // is_empty throws on a missing path, so existence is tested first.
    bool any_download_left() const { return fs::exists(downloads()) && !fs::is_empty(downloads()); }

    // Two overloads are needed because the two download functions return different variants.
    static std::string code(const std::variant<DownloadedPackage, DownloadError>& result) {
        const auto* error = std::get_if<DownloadError>(&result);
        return error == nullptr ? "ok" : std::string(download_error_code(*error));
    }
    static std::string code(const std::variant<FetchedBytes, DownloadError>& result) {
        const auto* error = std::get_if<DownloadError>(&result);
        return error == nullptr ? "ok" : std::string(download_error_code(*error));
    }

  private:
    static inline bridge_test::TempHome* server_home_ = nullptr;
    static inline LocalHttpsServer* server_ = nullptr;
};

TEST_F(Download, FiveRelativeRedirectsOfEachKindReachTheBody) {
    // A scheme-relative target names its own host, so the port must be given again.
    const auto port = std::to_string(server().port());
    server().redirect("/five/1", "//feed.localhost:" + port + "/five/dir/2");  // scheme-relative
    server().redirect("/five/dir/2", "3");                                     // path-relative
    // Resolved against /five/dir/3, "../up/4" gives /five/up/4.
    server().redirect("/five/dir/3", "../up/4", 301);                          // dot segments
    server().redirect("/five/up/4", "/five/5", 307);                           // path-absolute
    server().redirect("/five/5", "?last=6", 308);                              // query only
    // The query is part of the route, so this body is separate from the redirect at /five/5.
    server().route("/five/5?last=6", "the feed");
    const auto fetched = fetch_bounded_bytes(url("/five/1"), kFeedDomain, 100);
    ASSERT_EQ(code(fetched), "ok");
    EXPECT_EQ(std::get<FetchedBytes>(fetched).body, "the feed");
    // The URL reported is the absolute one after the fifth redirect, not the one asked for.
    EXPECT_EQ(std::get<FetchedBytes>(fetched).final_url, url("/five/5?last=6"));

    // One redirect in front of the same chain makes six, and the limit is five.
    server().redirect("/six/0", "/five/1", 303);
    EXPECT_EQ(code(fetch_bounded_bytes(url("/six/0"), kFeedDomain, 100)), "update_download_redirect_limit");
}

TEST_F(Download, RedirectsOffTheAllowedDomainsAreRefusedUnvisited) {
    server().route("/landing", "never");
    server().redirect("/to-evil", url("/landing", "evil.localhost"));
    // The host is allowed, so only the change to http can be the reason.
    server().redirect("/to-http", "http://feed.localhost:" + std::to_string(server().port()) + "/landing");
    server().redirect("/no-location", "x");
    for (const auto* path : {"/to-evil", "/to-http"})
        EXPECT_EQ(code(fetch_bounded_bytes(url(path), kFeedDomain, 100)), "update_download_url_invalid")
            << path;
    // The server notes the host of the requests it gets. No "evil" among them means the target was
    // refused before a request was sent.
    for (const auto& host : server().hosts()) EXPECT_EQ(host.find("evil"), std::string::npos) << host;
    // A sub-domain of an allowed domain is allowed.
    server().redirect("/to-sub", url("/landing", "dl.feed.localhost"));
    EXPECT_EQ(code(fetch_bounded_bytes(url("/to-sub"), kFeedDomain, 100)), "ok");
    // The last host seen proves that the redirect was followed and not answered from elsewhere.
    EXPECT_EQ(server().hosts().back(), "dl.feed.localhost:" + std::to_string(server().port()));
}

TEST_F(Download, StatusesAndLengthsOutsideTheRules) {
    server().route("/not-modified", "", 304);
    server().route("/partial", "abc", 206);
    // The last argument replaces the Content-Length the server would send.
    server().route("/minus", "abc", 200, nlohmann::json::object(), "-1");
    server().route("/letters", "abc", 200, nlohmann::json::object(), "3x");
    // A plus sign is accepted, and 3 is the true length of "abc".
    server().route("/plus", "abc", 200, nlohmann::json::object(), "+3");
    server().route("/missing-location", "", 302);
    // 206 is refused although it is a success status, and 304 is treated as a plain status and not
    // as a redirect. A 302 without a target has its own code.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/not-modified", "update_download_http_status"},
        {"/partial", "update_download_http_status"},
        {"/minus", "update_download_content_length_invalid"},
        {"/letters", "update_download_content_length_invalid"},
        {"/plus", "ok"},
        {"/missing-location", "update_download_redirect_location_missing"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(code(fetch_bounded_bytes(url(path), kFeedDomain, 100)), expected) << path;
}

TEST_F(Download, BodiesPastTheCapLeaveNothingBehind) {
    // "none" sends no length, so the cap can only be noticed while the body is read.
    server().route("/close-delimited", std::string(5000, 'x'), 200, nlohmann::json::object(), "none");
    server().route("/declared", std::string(5000, 'x'));
    // 5000 declared bytes against a cap of 4999 are refused from the header alone. This must come
    // before the next download, which does create the folder.
    EXPECT_EQ(code(download_package(url("/declared"), kFeedDomain, "", 4999)), "update_download_too_large");
    EXPECT_FALSE(fs::exists(temp.tmp() / "kalvor-update-engine"))
        << "a folder was made before the length check";
    EXPECT_EQ(code(download_package(url("/close-delimited"), kFeedDomain, "", 4999)),
              "update_download_too_large");
    EXPECT_TRUE(fs::is_directory(downloads()));
    // The downloads folder stays, but the partial download in it is gone.
    EXPECT_FALSE(any_download_left());
    // A cap of 0 means no bytes, not no limit.
    EXPECT_EQ(code(download_package(url("/declared"), kFeedDomain, "", 0)), "update_download_too_large");
}

TEST_F(Download, PackageIsHashedAndPrivate) {
    server().route("/package.zip", "package bytes");
    // The digest of other bytes.
    const std::string digest = "6C0F1B4B5BE0E2B3C7C5D0D0CC29E3AF7E0C5C1A6D7F0F2B9E0B8E7F1C4E1A22";
    EXPECT_EQ(code(download_package(url("/package.zip"), kFeedDomain, digest, 100)),
              "update_download_hash_mismatch");
    // The digest is known only after the bytes are on disk, so a mismatch has to remove them
    // again.
    EXPECT_FALSE(any_download_left());
    // A malformed digest is told apart from one that is well formed but different.
    EXPECT_EQ(code(download_package(url("/package.zip"), kFeedDomain, "abc", 100)),
              "update_download_hash_invalid");

    // An empty digest skips the comparison, but the package still comes back with its own hash.
    const auto result = download_package(url("/package.zip"), kFeedDomain, "", 100);
    ASSERT_EQ(code(result), "ok");
    const auto package = std::get<DownloadedPackage>(result);
    std::string upper = package.sha256;
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "package bytes" has 13 characters.
    EXPECT_EQ(package.size, 13u);
    // The file name is fixed and does not come from the URL.
    EXPECT_EQ(package.path.filename(), "package.verified");
    EXPECT_EQ(package.directory.parent_path(), downloads());
    EXPECT_TRUE(
        package.directory.filename().string().starts_with("download-" + std::to_string(::getpid()) + "-"));
    EXPECT_EQ(fs::status(package.directory).permissions() & fs::perms::all, fs::perms::owner_all);
    // After a success the folder belongs to the caller and stays until it is discarded.
    discard_downloaded_package(package);
    EXPECT_FALSE(any_download_left());

    // The same digest in capitals matches, so the comparison ignores case. The hash returned is
    // the same as before, whatever form was passed in.
    const auto matched = download_package(url("/package.zip"), kFeedDomain, upper, 100);
    ASSERT_EQ(code(matched), "ok");
    EXPECT_EQ(std::get<DownloadedPackage>(matched).sha256, package.sha256);
}

TEST_F(Download, ADownloadsFolderNotOursRefusesEveryDownload) {
    server().route("/package.zip", "package bytes");
    fs::create_directories(downloads());
    // The parent is made private, so that the open mode of the downloads folder is the only thing
    // wrong.
    fs::permissions(temp.tmp() / "kalvor-update-engine", fs::perms::owner_all);
    fs::permissions(downloads(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(code(download_package(url("/package.zip"), kFeedDomain, "", 100)),
              "update_download_temp_directory_failed");
    // Puts the mode right, which leaves the owner as the only fault in the second half.
    fs::permissions(downloads(), fs::perms::owner_all);
    // The skip returns from the test, but the check on the mode has already run by then.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the folder to another user";
    ASSERT_EQ(::chown((temp.tmp() / "kalvor-update-engine").c_str(), 65534, 65534), 0);
    EXPECT_EQ(code(download_package(url("/package.zip"), kFeedDomain, "", 100)),
              "update_download_temp_directory_failed");
}

}  // namespace
}  // namespace bridge::app_updates

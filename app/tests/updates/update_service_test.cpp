/*
 * Tests checking for and downloading updates against a local HTTPS server. A check fetches the
 * manifest and returns an UpdateInfo, which the download tests pass on to fetch the package
 * itself. The fixture therefore serves a manifest that describes its own package bytes, and each
 * test then decides how the server answers for the file. The system temporary folder is replaced
 * for each test, so that files left by a failed download can be listed. Errors are compared by
 * code and mostly also by the text shown to the user.
 */
#include "domain/updates/update_service.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "domain/updates/application_version.h"
#include "domain/updates/update_failures.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "local_update_server.h"
#include "temporary_home.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The system temporary folder, replaced for one test so what a download leaves
// behind can be seen.
class TemporaryTmpdir {
  public:
    QString path() const { return directory_.path(); }

  private:
    QTemporaryDir directory_;
    // Declared after the folder because its initial value uses the path. With the order reversed
    // it would read a member that does not exist yet.
    ScopedEnvironment tmpdir_{"TMPDIR", directory_.path()};
};

// Holds the code and message of a caught error, or the code "none" when the task succeeded.
struct ExpectedError {
    QString code;
    QString message;
};

// Runs the task to its end and drops its result. An exception other than CodedError passes through
// and fails the test.
template <typename T>
ExpectedError errorOf(QCoro::Task<T>&& task) {
    try {
        blockingWait(std::move(task));
    } catch (const CodedError& error) {
        return {error.code(), error.message()};
    }
    return {QStringLiteral("none"), QString()};
}

class UpdateServiceTest : public ::testing::Test {
  protected:
    // Makes a new service for each call, so no state passes from one request to the next. In
    // `blockingWait(service().check())` the temporary lives until the end of the whole expression,
    // which covers the complete run of the coroutine. Storing the task and waiting for it in a
    // later statement would lose that guarantee.
    UpdateService service(std::chrono::milliseconds timeout = 10s) const {
        return UpdateService(server_.server(), ReleaseVersion::ofThisBuild(), UpdateInstallContext{},
                             timeout);
    }

    // By default the entry describes package_ exactly, with its address on this server, its digest
    // and its size. Values in `macos` replace single fields.
    json manifest(const QString& version, std::int64_t build, json macos = json::object()) const {
        json entry = {{"url", server_.url(QStringLiteral("/files/update.dmg")).toStdString()},
                      {"sha256", packageDigest().toStdString()},
                      {"sizeBytes", package_.size()}};
        entry.update(macos);
        return {{"version", version.toStdString()}, {"build", build}, {"platforms", {{"macos", entry}}}};
    }

    void serveManifest(const json& body) {
        server_.serve(QStringLiteral("/ravirov/update.json"), QByteArray::fromStdString(body.dump()),
                      {{"headers", {{"content-type", "application/json"}}}});
    }

    // Puts only the manifest on the server. A test that downloads has to serve /files/update.dmg
    // itself, with whatever body and headers it needs.
    UpdateInfo checkedNewerRelease() {
        serveManifest(manifest(QStringLiteral("9.0.0"), 1));
        return blockingWait(service().check());
    }

    QString packageDigest() const {
        return QString::fromLatin1(QCryptographicHash::hash(package_, QCryptographicHash::Sha256).toHex());
    }

    // What the download left in the temporary folder.
    QStringList leftovers() const { return folderEntries(tmpdir_.path()); }

    // Started first, so its files stay out of the replaced temporary folder.
    LocalUpdateServer server_;
    TemporaryHome home_;
    // Created after the server, so that the listing shows only what the service leaves behind.
    TemporaryTmpdir tmpdir_;
    // Spans several chunks, so progress and the size checks see more than one.
    const QByteArray package_ = QByteArray(700 * 1024, 'k') + QByteArray("end of the disk image");
};

const QString runningVersion = QString::fromLatin1(applicationVersion);

TEST_F(UpdateServiceTest, CheckFindsANewerBuildOfTheRunningVersion) {
    // The version is that of the running program, so the build number alone makes this release
    // newer.
    serveManifest(manifest(runningVersion, applicationBuildNumber + 1));
    const UpdateInfo info = blockingWait(service().check());
    EXPECT_TRUE(info.newer);
    EXPECT_EQ(info.version, runningVersion);
    EXPECT_EQ(info.package.url, QUrl(server_.url(QStringLiteral("/files/update.dmg"))));
    EXPECT_EQ(info.package.sha256, packageDigest());
    EXPECT_EQ(info.package.sizeBytes, package_.size());

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/ravirov/update.json");
    EXPECT_EQ(requests[0]["headers"]["accept"], "application/json");
    EXPECT_EQ(requests[0]["headers"]["user-agent"], "Kalvor Ravirov Updater");
}

TEST_F(UpdateServiceTest, CheckOfTheSameBuildOffersNothing) {
    serveManifest(manifest(runningVersion, applicationBuildNumber));
    EXPECT_FALSE(blockingWait(service().check()).newer);
}

TEST_F(UpdateServiceTest, CheckRejectsAnInvalidManifest) {
    serveManifest(json{{"version", "1.0"}, {"build", 1}, {"platforms", json::object()}});
    EXPECT_EQ(errorOf(service().check()).code, QStringLiteral("invalid_manifest"));
}

TEST_F(UpdateServiceTest, CheckReportsAnHttpError) {
    server_.serve(QStringLiteral("/ravirov/update.json"), "{}", {{"status", 500}});
    const auto error = errorOf(service().check());
    EXPECT_EQ(error.code, QStringLiteral("manifest_http_error"));
    EXPECT_EQ(error.message, QStringLiteral("Сервер обновлений вернул ошибку."));
}

TEST_F(UpdateServiceTest, ManifestBodyIsReadUpToItsLimit) {
    // Spaces after the JSON value are allowed, so padding brings the body to exactly 524288 bytes,
    // or 512 KiB, without changing its meaning.
    QByteArray body = QByteArray::fromStdString(manifest(QStringLiteral("9.0.0"), 1).dump());
    body.append(QByteArray(524288 - body.size(), ' '));
    server_.serve(QStringLiteral("/ravirov/update.json"), body, {{"length", "none"}});
    EXPECT_TRUE(blockingWait(service().check()).newer);

    // One byte above the limit. No length is declared, so the excess can be noticed only by
    // counting while the body is read.
    server_.serve(QStringLiteral("/ravirov/update.json"), body + ' ', {{"length", "none"}});
    const auto error = errorOf(service().check());
    EXPECT_EQ(error.code, QStringLiteral("manifest_too_large"));
    EXPECT_EQ(error.message, QStringLiteral("Ответ сервера обновлений слишком большой."));
}

TEST_F(UpdateServiceTest, UntrustedPackageAddressesAreRefused) {
    const QString expected =
        QStringLiteral("Обновление заблокировано: разрешён только HTTPS-сервер 127.0.0.1.");
    // Each address differs from the server in one part: host, port or scheme. localhost is refused
    // although it usually leads to the same machine, because the names are compared and not where
    // they lead.
    const QString addresses[] = {
        QStringLiteral("https://localhost:%1/files/update.dmg").arg(server_.port()),
        QStringLiteral("https://127.0.0.1:%1/files/update.dmg").arg(server_.port() == 443 ? 444 : 443),
        QStringLiteral("http://127.0.0.1:%1/files/update.dmg").arg(server_.port()),
    };
    for (const QString& address : addresses) {
        serveManifest(manifest(QStringLiteral("9.0.0"), 1, {{"url", address.toStdString()}}));
        const auto error = errorOf(service().check());
        EXPECT_EQ(error.code, QStringLiteral("untrusted_update_url")) << address.toStdString();
        EXPECT_EQ(error.message, expected) << address.toStdString();
    }
}

TEST_F(UpdateServiceTest, ThreeRedirectsAreFollowedAndAFourthIsRefused) {
    serveManifest(manifest(QStringLiteral("9.0.0"), 1));
    // The three redirects use the forms a Location can take: an absolute path, a full address and
    // a relative name, where `hop3` seen from /hop2 becomes /hop3. Each has a different status
    // code.
    server_.redirect(QStringLiteral("/ravirov/update.json"), QStringLiteral("/hop1"), 301);
    server_.redirect(QStringLiteral("/hop1"), server_.url(QStringLiteral("/hop2")), 307);
    server_.redirect(QStringLiteral("/hop2"), QStringLiteral("hop3"), 308);
    server_.serve(QStringLiteral("/hop3"),
                  QByteArray::fromStdString(manifest(QStringLiteral("9.0.0"), 1).dump()));
    EXPECT_TRUE(blockingWait(service().check()).newer);
    // The manifest address and three hops make four requests.
    EXPECT_EQ(server_.requests().size(), 4u);

    // Turns the last answer into a fourth redirect, while /hop4 would still deliver a valid
    // manifest. Only the limit can make this check fail.
    server_.redirect(QStringLiteral("/hop3"), QStringLiteral("/hop4"), 303);
    server_.serve(QStringLiteral("/hop4"),
                  QByteArray::fromStdString(manifest(QStringLiteral("9.0.0"), 1).dump()));
    const auto error = errorOf(service().check());
    EXPECT_EQ(error.code, QStringLiteral("invalid_redirect"));
    EXPECT_EQ(error.message, QStringLiteral("Сервер обновлений вернул небезопасное перенаправление."));
    // The second check adds the same four requests. A ninth would mean that the refused redirect
    // had been followed.
    EXPECT_EQ(server_.requests().size(), 8u);
}

TEST_F(UpdateServiceTest, RedirectsMustStayOnTheServer) {
    // Same host and port but plain HTTP, so the redirect is refused for its scheme alone.
    server_.redirect(QStringLiteral("/ravirov/update.json"),
                     QStringLiteral("http://127.0.0.1:%1/ravirov/update.json").arg(server_.port()));
    EXPECT_EQ(errorOf(service().check()).code, QStringLiteral("untrusted_update_url"));

    // A redirect without a usable target gets a different code from one that leads away from the
    // server.
    server_.redirect(QStringLiteral("/ravirov/update.json"), QString());
    EXPECT_EQ(errorOf(service().check()).code, QStringLiteral("invalid_redirect"));
}

TEST_F(UpdateServiceTest, SilentServerTimesOut) {
    // The server sends three bytes and then goes quiet, so the connection is open and only the
    // time limit can end the check.
    server_.serve(QStringLiteral("/ravirov/update.json"),
                  "{\"version\":", {{"stall_after", 3}, {"length", "none"}});
    const auto error = errorOf(service(300ms).check());
    EXPECT_EQ(error.code, QStringLiteral("update_timeout"));
    EXPECT_EQ(error.message, QStringLiteral("Сервер обновлений не ответил вовремя."));
}

TEST_F(UpdateServiceTest, UnreachableServerFailsTheCheck) {
    // Port 1 on the local machine normally has no listener, so the connection is refused at once
    // instead of running into the timeout.
    const UpdateService unreachable(UpdateServer{QStringLiteral("127.0.0.1"), 1},
                                    ReleaseVersion::ofThisBuild(), UpdateInstallContext{});
    EXPECT_EQ(errorOf(unreachable.check()).code, QStringLiteral("update_check_failed"));
}

TEST_F(UpdateServiceTest, DownloadStreamsAndVerifiesThePackage) {
    const UpdateInfo info = checkedNewerRelease();
    server_.serve(QStringLiteral("/files/update.dmg"), package_,
                  {{"headers",
                    {{"content-type", "application/x-apple-diskimage"},
                     {"x-kalvor-sha256", packageDigest().toUpper().toStdString()}}}});
    std::vector<qint64> progress;
    const UpdateDownload download = blockingWait(service().download(info, [&](qint64 received, qint64 total) {
        EXPECT_EQ(total, package_.size());
        progress.push_back(received);
    }));

    EXPECT_EQ(readTestFile(download.file), package_);
    EXPECT_EQ(QFileInfo(download.file).fileName(), QStringLiteral("Kalvor-Ravirov-9.0.0-macos.dmg"));
    EXPECT_EQ(download.version, QStringLiteral("9.0.0"));
    EXPECT_EQ(download.sha256, packageDigest());
    // Only the owner may enter the download folder, and the listing below shows that no partial
    // file stays beside the package. The installation relies on both the private folder and this
    // file.
    EXPECT_EQ(fileMode(QFileInfo(download.file).absolutePath()), 0700u);
    EXPECT_EQ(folderEntries(QFileInfo(download.file).absolutePath()),
              QStringList{QFileInfo(download.file).fileName()});
    // More than one report proves that the package arrives in pieces. The reports count all bytes
    // so far, so they may not decrease and must end at the full size.
    ASSERT_GT(progress.size(), 1u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), package_.size());

    // The last request is the package, since the manifest was fetched before it.
    const auto request = server_.requests().back();
    EXPECT_EQ(
        request["headers"]["accept"],
        "application/octet-stream, application/x-apple-diskimage, application/vnd.android.package-archive");
}

TEST_F(UpdateServiceTest, DownloadWithoutContentLengthIsAcceptedWhenTheSizeMatches) {
    const UpdateInfo info = checkedNewerRelease();
    // Without a declared length the size can be compared only with the number of bytes received.
    server_.serve(QStringLiteral("/files/update.dmg"), package_, {{"length", "none"}});
    EXPECT_EQ(readTestFile(blockingWait(service().download(info)).file), package_);
}

TEST_F(UpdateServiceTest, OneByteTooManyFailsBeforeItIsWritten) {
    const UpdateInfo info = checkedNewerRelease();
    // The first 700 KiB and the ending are correct; just one extra byte follows, with no declared
    // length to give it away early.
    server_.serve(QStringLiteral("/files/update.dmg"), package_ + 'x', {{"length", "none"}});
    qint64 lastProgress = 0;
    const auto error =
        errorOf(service().download(info, [&](qint64 received, qint64) { lastProgress = received; }));
    EXPECT_EQ(error.code, QStringLiteral("size_mismatch"));
    EXPECT_EQ(error.message, QStringLiteral("Загруженный файл больше ожидаемого размера."));
    // Progress must not reach the full size, because the piece that would exceed it is refused
    // before it is written and reported.
    EXPECT_LT(lastProgress, package_.size());
    EXPECT_EQ(leftovers(), QStringList());
}

// `answer` goes to the local server unchanged and sets status, headers or declared length. `body`
// holds the bytes it sends.
struct DownloadFailure {
    const char* name;
    QByteArray body;
    json answer;
    const char* code;
    const char* message;
};

TEST_F(UpdateServiceTest, FailedDownloadsLeaveNothingBehind) {
    const QByteArray package = package_;
    QByteArray corrupted = package;
    // Changes one byte and keeps the length, so the size checks pass and only the digest can
    // reveal it.
    corrupted[1000] = 'X';
    // Two cases share the code size_mismatch but not the message: a declared length that is wrong
    // from the start, and a body that ends one byte early without one. The doubled header is
    // written as a list of pairs, because a JSON object cannot hold the same name twice. The
    // content types show that parameters such as a charset and the use of capitals do not hide a
    // web page or JSON.
    const DownloadFailure failures[] = {
        {"wrong checksum", corrupted, json::object(), "checksum_mismatch",
         "SHA-256 загруженного файла не совпадает с манифестом."},
        {"declared length differs",
         package,
         {{"length", package.size() + 1}},
         "size_mismatch",
         "Размер обновления не совпадает с манифестом."},
        {"too short",
         package.left(package.size() - 1),
         {{"length", "none"}},
         "size_mismatch",
         "Размер загруженного файла не совпадает с манифестом."},
        {"digest header differs",
         package,
         {{"headers", {{"x-kalvor-sha256", std::string(64, '0')}}}},
         "header_checksum_mismatch",
         "Контрольная сумма в ответе сервера не совпадает."},
        {"digest header twice",
         package,
         {{"headers",
           json::array({json::array({"x-kalvor-sha256", "a"}), json::array({"x-kalvor-sha256", "b"})})}},
         "download_failed",
         "Не удалось загрузить и проверить обновление."},
        {"web page",
         package,
         {{"headers", {{"content-type", "text/html; charset=utf-8"}}}},
         "unexpected_content_type",
         "Сервер вернул не файл обновления."},
        {"JSON",
         package,
         {{"headers", {{"content-type", "Application/JSON"}}}},
         "unexpected_content_type",
         "Сервер вернул не файл обновления."},
        {"not found",
         "missing",
         {{"status", 404}},
         "download_http_error",
         "Не удалось загрузить файл обновления."},
    };
    // One check serves all cases, since the manifest stays valid and only the answer for the file
    // changes.
    const UpdateInfo info = checkedNewerRelease();
    for (const auto& failure : failures) {
        server_.serve(QStringLiteral("/files/update.dmg"), failure.body, failure.answer);
        const auto error = errorOf(service().download(info));
        EXPECT_EQ(error.code, QString::fromLatin1(failure.code)) << failure.name;
        EXPECT_EQ(error.message, QString::fromUtf8(failure.message)) << failure.name;
        // Listed after each case, so a leftover is reported under the failure that caused it.
        EXPECT_EQ(leftovers(), QStringList()) << failure.name;
    }
}

TEST_F(UpdateServiceTest, StalledDownloadTimesOutAndLeavesNothing) {
    const UpdateInfo info = checkedNewerRelease();
    // The transfer stops after 1000 bytes, so the download has already begun when the time runs
    // out and there may be partial data to clear away.
    server_.serve(QStringLiteral("/files/update.dmg"), package_, {{"stall_after", 1000}});
    // Only the download gets the short limit; the check before it ran with the default of ten
    // seconds.
    const auto error = errorOf(service(300ms).download(info));
    EXPECT_EQ(error.code, QStringLiteral("download_timeout"));
    EXPECT_EQ(error.message, QStringLiteral("Загрузка обновления не завершилась вовремя."));
    EXPECT_EQ(leftovers(), QStringList());
}

}  // namespace

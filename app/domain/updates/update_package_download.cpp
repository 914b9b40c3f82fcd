/*
 * Downloads an update package into a private folder and hands it over only after its size and
 * SHA-256 match the manifest. The reply's status and headers are checked first; then each chunk is
 * counted, written to a ".part" file and added to the digest. Destructors do the cleaning up, so a
 * throw at any step closes the file and removes the folder. The public function turns the
 * remaining exceptions into coded errors.
 */
#include "domain/updates/update_package_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <cstdio>
#include <memory>
#include <optional>

#include "domain/updates/trusted_get.h"
#include "domain/updates/update_failures.h"
#include "platform/flushed_file.h"
#include "platform/private_folder.h"
#include "platform/sha256_digest.h"

namespace {

constexpr qint64 chunkBytes = 256 * 1024;
constexpr char acceptedTypes[] =
    "application/octet-stream, application/x-apple-diskimage, application/vnd.android.package-archive";

// A QObject may still have events waiting for it, so it is destroyed from the event loop and not
// on the spot.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

[[noreturn]] void fail(const char* code) { throw updateFailure(QString::fromLatin1(code)); }

[[noreturn]] void failSize(const char* message) {
    throw CodedError(QStringLiteral("size_mismatch"), QString::fromUtf8(message));
}

// The download's private folder; removed with its contents unless kept.
class DownloadFolder {
  public:
    // When this throws, the destructor does not run, and there is no folder to remove.
    DownloadFolder() {
        const auto created = createPrivateFolder(QDir::tempPath(), QStringLiteral("Kalvor Ravirov Updates"));
        if (!created) fail("download_failed");
        path_ = *created;
    }
    ~DownloadFolder() {
        if (!kept_) QDir(path_).removeRecursively();
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    DownloadFolder(const DownloadFolder&) = delete;
    DownloadFolder& operator=(const DownloadFolder&) = delete;

    const QString& path() const { return path_; }
    void keep() { kept_ = true; }

  private:
    QString path_;
    bool kept_ = false;
};

// The ".part" file being written; created new, never through a link.
class PartFile {
  public:
    explicit PartFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (fd_ < 0) fail("download_failed");
    }
    ~PartFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    void write(const QByteArray& bytes) {
        if (!writeAllToDescriptor(fd_, bytes)) fail("download_failed");
    }
    // A write error may show up only in fsync or close, so both results count. The descriptor is
    // marked closed before the throw; otherwise the destructor would close the same number again.
    void finish() {
        const bool synced = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!synced || !closed) fail("download_failed");
    }

  private:
    int fd_;
};

// The lower-case media type of the reply, without parameters.
QString mediaType(const QNetworkReply& reply) {
    // "Text/HTML; charset=utf-8" becomes "text/html". Without the header the result is empty,
    // which checkResponseHead accepts.
    const auto header = singleHeaderValue(reply, "content-type");
    if (!header) return QString();
    return QString::fromLatin1(header->split(';').first()).trimmed().toLower();
}

void checkResponseHead(const QNetworkReply& reply, const UpdatePackage& package) {
    if (httpStatus(reply) != 200) fail("download_http_error");
    const QString type = mediaType(reply);
    if (type == QStringLiteral("text/html") || type == QStringLiteral("application/json")) {
        fail("unexpected_content_type");
    }
    // A missing length is accepted, since the received bytes are counted against the manifest
    // anyway.
    const QVariant declaredLength = reply.header(QNetworkRequest::ContentLengthHeader);
    if (declaredLength.isValid() && declaredLength.toLongLong() != package.sizeBytes) {
        failSize("Размер обновления не совпадает с манифестом.");
    }
    // This header is optional too; when present, a wrong digest ends the download before the body
    // is read.
    const auto headerDigest = singleHeaderValue(reply, "x-kalvor-sha256");
    if (headerDigest && QString::fromLatin1(*headerDigest).trimmed().toLower() != package.sha256) {
        fail("header_checksum_mismatch");
    }
}

// The parameters are references, so the caller must keep the objects alive until the task ends;
// downloadUpdatePackage does so by holding them in its own coroutine frame.
QCoro::Task<UpdateDownload> fetchPackage(const UpdateInfo& info, const UpdateServer& server,
                                         std::chrono::milliseconds timeout,
                                         const std::function<void(qint64, qint64)>& progress) {
    const UpdatePackage& package = info.package;
    requireTrustedUpdateUrl(package.url, server);
    // Declared before the part file, so on a throw the file is closed before its folder is
    // removed.
    DownloadFolder folder;
    const QString finalPath =
        folder.path() + QLatin1Char('/') + updatePackageFileName(info.version, package.platform);
    const QString partPath = finalPath + QStringLiteral(".part");

    // Declared before the reply, so the reply is released before the manager it came from.
    std::unique_ptr<QNetworkAccessManager, DeleteLater> network(new QNetworkAccessManager);
    const OwnedReply reply = co_await trustedGet(*network, package.url, acceptedTypes, server, timeout);
    checkResponseHead(*reply, package);

    PartFile part(partPath);
    Sha256Digest digest;
    qint64 received = 0;
    while (const auto chunk = co_await readBodyChunk(reply.get(), chunkBytes, timeout)) {
        received += chunk->size();
        // Checked before writing, so the file never grows past the expected size. With 500'000
        // bytes expected, a second chunk of 262'144 makes 524'288 and is refused.
        if (received > package.sizeBytes) failSize("Загруженный файл больше ожидаемого размера.");
        part.write(*chunk);
        digest.add(*chunk);
        if (progress) progress(received, package.sizeBytes);
    }
    part.finish();
    // The loop catches only too many bytes; a body that ended early is caught here.
    if (received != package.sizeBytes) failSize("Размер загруженного файла не совпадает с манифестом.");
    if (digest.finishHex() != package.sha256) fail("checksum_mismatch");
    // Both names lie in the same folder, so the rename is a single step and the final name never
    // shows a partial file.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(finalPath).constData()) != 0) {
        fail("download_failed");
    }
    // From here on the folder outlives this function and the caller owns the file.
    folder.keep();
    co_return UpdateDownload{finalPath, info.version, package.sha256};
}

}  // namespace

QString updatePackageFileName(const QString& version, const QString& platform) {
    // Any platform other than windows and android gets dmg.
    QString extension = QStringLiteral("dmg");
    if (platform == QStringLiteral("windows")) extension = QStringLiteral("exe");
    if (platform == QStringLiteral("android")) extension = QStringLiteral("apk");
    return QStringLiteral("Kalvor-Ravirov-") + version + QLatin1Char('-') + platform + QLatin1Char('.') +
           extension;
}

QCoro::Task<UpdateDownload> downloadUpdatePackage(UpdateInfo info, UpdateServer server,
                                                  std::chrono::milliseconds timeout,
                                                  std::function<void(qint64, qint64)> progress) {
    try {
        // The task is awaited inside the try block, so that its exceptions reach the handlers
        // below.
        co_return co_await fetchPackage(info, server, timeout, progress);
    } catch (const CodedError&) {
        // Rethrown as it is, to keep the specific code; the general handler below would replace it
        // with download_failed.
        throw;
    } catch (const NetworkTimeout&) {
        fail("download_timeout");
    } catch (const std::exception&) {
        fail("download_failed");
    }
}

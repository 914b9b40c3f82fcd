/*
 * Runs the steps of a self-update: it fetches and parses the manifest itself and passes the
 * package download and the installation to helper functions, along with the stored server, timeout
 * and process context. A check streams the manifest body under a size cap, then parses it against
 * the server and the running version. Its failures carry codes: coded errors pass through, and
 * timeouts and other standard exceptions are given one.
 */
#include "domain/updates/update_service.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <memory>

#include "domain/updates/trusted_get.h"
#include "domain/updates/update_failures.h"
#include "domain/updates/update_install_script.h"
#include "domain/updates/update_install_status.h"
#include "domain/updates/update_installer.h"
#include "domain/updates/update_package_download.h"
#include "platform/app_storage.h"

namespace {

constexpr qint64 chunkBytes = 64 * 1024;

// Leaves the deletion to the event loop: the coroutine may be resumed from inside a signal of the
// manager, which must not be destroyed under its own caller.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

[[noreturn]] void fail(const char* code) { throw updateFailure(QString::fromLatin1(code)); }

QCoro::Task<QByteArray> fetchManifest(const UpdateServer& server, std::chrono::milliseconds timeout) {
    // Declared before the reply, so it is released after it on every way out, exceptions included.
    std::unique_ptr<QNetworkAccessManager, DeleteLater> network(new QNetworkAccessManager);
    const OwnedReply reply =
        co_await trustedGet(*network, server.manifestUrl(), "application/json", server, timeout);
    if (httpStatus(*reply) != 200) fail("manifest_http_error");
    QByteArray body;
    while (const auto chunk = co_await readBodyChunk(reply.get(), chunkBytes, timeout)) {
        body += *chunk;
        // A body of exactly maxManifestBytes still passes; one byte more ends the read here,
        // before further chunks are taken in.
        if (body.size() > maxManifestBytes) fail("manifest_too_large");
    }
    co_return body;
}

}  // namespace

UpdateInstallContext UpdateInstallContext::ofThisProcess() {
    return UpdateInstallContext{QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath(),
                                [] { QCoreApplication::exit(0); }, defaultQuitWaitChecks};
}

UpdateService::UpdateService(UpdateServer server, ReleaseVersion running, UpdateInstallContext context,
                             std::chrono::milliseconds timeout)
    : server_(std::move(server)),
      running_(std::move(running)),
      context_(std::move(context)),
      timeout_(timeout) {}

QCoro::Task<UpdateInfo> UpdateService::check() const {
    try {
        const QByteArray body = co_await fetchManifest(server_, timeout_);
        co_return parseUpdateManifest(body, server_, running_);
    } catch (const CodedError&) {
        // Stands before the general handler so that a code such as manifest_too_large reaches the
        // caller unchanged.
        throw;
    } catch (const NetworkTimeout&) {
        fail("update_timeout");
    } catch (const std::exception&) {
        fail("update_check_failed");
    }
}

QCoro::Task<UpdateDownload> UpdateService::download(UpdateInfo info, Progress progress) const {
    return downloadUpdatePackage(std::move(info), server_, timeout_, std::move(progress));
}

bool UpdateService::install(const UpdateDownload& download) const {
    return startUpdateInstall(download, context_);
}

std::optional<UpdateInstallStatus> UpdateService::consumeInstallStatus() const {
    return consumeInstallStatusFile(AppStorage::dataPath(QStringLiteral("last-update-status")));
}

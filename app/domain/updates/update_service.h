#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "domain/updates/update_manifest.h"
#include "domain/updates/update_records.h"
#include "domain/updates/update_server.h"

// The running application as the install script sees it: which process to wait
// for, which program that process runs, and how the application ends itself.
struct UpdateInstallContext {
    qint64 processId = 0;
    // The bundle is the folder three levels above it (Contents/MacOS/<name>).
    QString executablePath;
    std::function<void()> exitApplication;
    int quitWaitChecks = 0;

    static UpdateInstallContext ofThisProcess();
};

// The application's update from the vendor's server: the manifest check, the
// verified download and the hand-over to the install script. Holds no state; one
// constant instance is shared.
class UpdateService {
  public:
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit UpdateService(UpdateServer server = UpdateServer::ofThisBuild(),
                           ReleaseVersion running = ReleaseVersion::ofThisBuild(),
                           UpdateInstallContext context = UpdateInstallContext::ofThisProcess(),
                           std::chrono::milliseconds timeout = std::chrono::seconds(20));

    const UpdateServer& server() const { return server_; }
    const ReleaseVersion& runningRelease() const { return running_; }

    // Fetches and validates the manifest. Throws CodedError.
    QCoro::Task<UpdateInfo> check() const;

    // Downloads the package of INFO into a private folder and checks its size and
    // SHA-256; PROGRESS hears (received, total) after every chunk. Throws
    // CodedError; a failed download leaves no file behind.
    QCoro::Task<UpdateDownload> download(UpdateInfo info, Progress progress = {}) const;

    // Starts the install script on DOWNLOAD and ends the application. False when
    // the package is gone or the script could not be prepared or started.
    bool install(const UpdateDownload& download) const;

    // The outcome of the last install, once; see consumeInstallStatusFile().
    std::optional<UpdateInstallStatus> consumeInstallStatus() const;

  private:
    UpdateServer server_;
    ReleaseVersion running_;
    UpdateInstallContext context_;
    std::chrono::milliseconds timeout_;
};

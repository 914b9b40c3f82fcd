#pragma once

#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>

#include "domain/updates/update_records.h"
#include "domain/updates/update_server.h"

// Streams the package of INFO into a fresh private folder in the system temporary
// folder, checking the declared and the received size and the SHA-256 as it
// goes; the file gets its final name only once both checks passed. Throws
// CodedError; on any failure the folder and everything in it are removed.
QCoro::Task<UpdateDownload> downloadUpdatePackage(UpdateInfo info, UpdateServer server,
                                                  std::chrono::milliseconds timeout,
                                                  std::function<void(qint64, qint64)> progress);

// "Kalvor-Ravirov-VERSION-PLATFORM.EXT": dmg for macOS, exe for Windows, apk for Android.
QString updatePackageFileName(const QString& version, const QString& platform);

// libFuzzer target over the application's readers of its own data files. The
// first byte names the file, the rest is its contents: it is written into the
// data folder of a private temporary home and read back by the service that
// owns the file, as the application reads it at start or when a page opens.
// What a reader refuses is fine; a crash, a sanitizer report or an exception
// other than the reader's own refusal is a finding.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "domain/applications/application_service_exception.h"
#include "domain/applications/installation_monitor_service.h"
#include "domain/applications/installation_monitor_snapshot.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/disks/disk_history_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "platform/blocking_wait.h"

namespace {

struct DataFileReader {
    // The first byte of an input that goes to this reader.
    char tag;
    QString path;
    std::function<void()> read;
};

const std::vector<DataFileReader>& readers() {
    static const AppSettingsService settings;
    static const ExclusionService exclusions;
    static const std::vector<DataFileReader> all = {
        {'s', AppSettingsService::defaultPath(), [] { blockingWait(settings.load()); }},
        {'p', MaintenanceProfileStore::storePath(), [] { blockingWait(MaintenanceProfileStore().load()); }},
        {'e', ExclusionService::pathsFilePath(),
         [] {
             blockingWait(exclusions.load());
             blockingWait(exclusions.lostListFile());
             blockingWait(exclusions.excludedPaths({QStringLiteral("/tmp/a"), QStringLiteral("relative")}));
         }},
        {'d', ExclusionService::domainsFilePath(),
         [] {
             blockingWait(exclusions.loadDomainExclusions());
             blockingWait(exclusions.lostListFile());
         }},
        {'h', DiskHistoryService::historyPath(),
         [] {
             const DiskHistoryService history;
             blockingWait(history.read());
             blockingWait(history.compare(std::chrono::hours(24)));
             blockingWait(history.alerts());
         }},
        {'j', ActivityLogService::journalPath(),
         [] { blockingWait(ActivityLogService(settings).readRecent(10000)); }},
        {'i', InstallationMonitorService::snapshotPath(),
         [] {
             try {
                 InstallationMonitorSnapshot::readFrom(InstallationMonitorService::snapshotPath());
             } catch (const ApplicationServiceException&) {
                 // The snapshot's own refusal: "installation_monitor_snapshot_invalid".
             }
         }},
    };
    return all;
}

void writeFile(const QString& path, const char* contents, std::size_t size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(contents, qint64(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    // Every data path lies below $HOME, read at each use.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    for (const DataFileReader& reader : readers()) {
        if (reader.tag != char(data[0])) continue;
        writeFile(reader.path, reinterpret_cast<const char*>(data) + 1, size - 1);
        reader.read();
        QFile::remove(reader.path);
    }
    return 0;
}

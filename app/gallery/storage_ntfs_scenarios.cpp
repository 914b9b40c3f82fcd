/*
 * Supplies the gallery with pictures of the backup page, its move dialog and the NTFS page. Small
 * helpers fill state structures with sample candidates and volumes; the page builders then create
 * a real page around a service that has no bridge and hand it the prepared state through
 * showState. The function at the end ties a picture name and size to a lambda that runs this
 * chain. The builders return a bare pointer to a widget without a parent, so ownership passes to
 * the caller.
 */
#include <QDialog>

#include "bridge/bridge_transport.h"
#include "domain/disks/ntfs_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/storage/backup_service.h"
#include "gallery/gallery_registry.h"
#include "ui/pages/disks/ntfs_page.h"
#include "ui/pages/storage/backup_move_dialog.h"
#include "ui/pages/storage/backup_page.h"

namespace {

const QSize kBackupPageSize(1100, 760);
const QSize kBackupDialogSize(560, 420);
const QSize kNtfsPageSize(1000, 900);
constexpr qint64 kBackupGibibyte = 1024LL * 1024 * 1024;
// 14 March 2025, noon UTC.
constexpr qint64 kBackupDay = 1741953600000;

// Pages that reach no bridge: the pictures show states, they run nothing.
std::shared_ptr<const BridgeTransport> noBridges() {
    return processBridgeTransport([] { return QStringList(); });
}

// Both objects are built on the first call and shared by later ones. The settings come first
// because the journal's constructor takes them, and for the same reason they are destroyed after
// it.
const ActivityLogService& galleryJournal() {
    static const AppSettingsService settings;
    static const ActivityLogService journal{settings};
    return journal;
}

BackupCandidate backupCandidate(char digit, const QString& path, qint64 bytes, const QString& kind,
                                const QString& purpose, const QString& risk, bool recoverable) {
    BackupCandidate candidate;
    // The id is the digit repeated 64 times, so candidates stay distinct only while their digits
    // differ.
    candidate.id = QString(64, QLatin1Char(digit));
    candidate.path = path;
    candidate.sizeBytes = bytes;
    // The digit 'd' doubles as a switch: that candidate gets time 0, while the others get
    // kBackupDay.
    candidate.modifiedAtMs = digit == 'd' ? 0 : kBackupDay;
    candidate.kind = kind;
    candidate.purpose = purpose;
    candidate.risk = risk;
    candidate.recoverable = recoverable;
    return candidate;
}

// The order matters to backupDialog, which drops index 1: the virtual machine image, the one entry
// here that is not recoverable.
QList<BackupCandidate> backupCandidates() {
    return {
        backupCandidate(
            'a', QStringLiteral("/Users/anna/Library/Application Support/MobileSync/Backup/00008110-001A"),
            64 * kBackupGibibyte, QStringLiteral("directory"), QStringLiteral("Резервная копия iPhone/iPad"),
            QStringLiteral("medium"), true),
        backupCandidate('b', QStringLiteral("/Users/anna/VirtualBox VMs/Windows 11/Windows 11.vdi"),
                        41 * kBackupGibibyte, QStringLiteral("VDI"),
                        QStringLiteral("Образ или каталог виртуальной машины"), QStringLiteral("high"),
                        false),
        backupCandidate('c', QStringLiteral("/Users/anna/Downloads/macos-backup-2024.dmg"),
                        12 * kBackupGibibyte, QStringLiteral("dmg"), QStringLiteral("Резервная копия"),
                        QStringLiteral("low"), true),
        backupCandidate('d', QStringLiteral("/Users/anna/Documents/project-backup.zip"), 3 * kBackupGibibyte,
                        QStringLiteral("zip"), QStringLiteral("Резервная копия"), QStringLiteral("medium"),
                        true),
    };
}

QWidget* backupPage(BackupSessionState state) {
    auto* page = new BackupPage(std::make_shared<BackupService>(galleryJournal(), noBridges()));
    page->showState(std::move(state));
    return page;
}

BackupSessionState backupScanned(QList<BackupCandidate> candidates) {
    BackupSessionState state;
    // A default state is what the scanning picture shows, so the flag has to be cleared for a
    // result. An empty candidate list still sets a scan, which keeps the empty picture apart from
    // the failed one, where an error is set instead.
    state.scanning = false;
    state.scan = BackupScan{QStringLiteral("core"), std::move(candidates)};
    return state;
}

QWidget* backupDialog() {
    QList<BackupCandidate> candidates = backupCandidates();
    candidates.removeAt(1);
    // Three candidates remain after the removal and these four make seven, 64 + 12 + 3 + 4 = 83
    // GiB together. The added ones share one id and differ only in path, backup-1.zip to
    // backup-4.zip.
    for (int index = 0; index < 4; ++index) {
        candidates.append(backupCandidate(
            'e', QStringLiteral("/Users/anna/Downloads/backup-%1.zip").arg(index + 1), kBackupGibibyte,
            QStringLiteral("zip"), QStringLiteral("Резервная копия"), QStringLiteral("medium"), true));
    }
    auto* dialog = new BackupMoveDialog(candidates);
    // Qt::Widget clears the dialog's window type, so it can be embedded like an ordinary widget.
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

NtfsVolume ntfsVolume(const QString& disk, const QString& name, bool mounted, const QString& safety) {
    NtfsVolume volume;
    volume.id = QStringLiteral("ntfs:") + disk;
    volume.device = QStringLiteral("/dev/") + disk;
    volume.name = name;
    // An unmounted volume has neither a mount point nor known free space: disk5s2 gets an empty
    // path and 0 bytes, disk4s1 gets /Volumes/WINDATA and 183 of 500 GiB.
    volume.mountPoint = mounted ? QStringLiteral("/Volumes/") + name : QString();
    volume.totalBytes = 500 * kBackupGibibyte;
    volume.availableBytes = mounted ? 183 * kBackupGibibyte : 0;
    volume.mounted = mounted;
    volume.safetyState = safety;
    volume.writeBlockReason = QStringLiteral("Состояние тома не подтверждено; запись запрещена.");
    return volume;
}

QWidget* ntfsPage(NtfsState state) {
    auto* page = new NtfsPage(std::make_shared<NtfsService>(noBridges()), 0);
    page->showState(std::move(state));
    return page;
}

NtfsState ntfsListed(NtfsDiscovery discovery) {
    NtfsState state;
    state.loading = false;
    state.discovery = std::move(discovery);
    return state;
}

NtfsState ntfsVolumes() {
    NtfsDiscovery discovery;
    discovery.volumes = {
        ntfsVolume(QStringLiteral("disk4s1"), QStringLiteral("WINDATA"), true, QStringLiteral("clean")),
        ntfsVolume(QStringLiteral("disk5s2"), QStringLiteral("ARCHIVE"), false,
                   QStringLiteral("hibernated"))};
    NtfsState state = ntfsListed(discovery);
    // The two cards follow the order of the two volumes: the first carries an inspection whose
    // "clean" repeats the safety state of WINDATA, the second stays at its defaults.
    state.cards = {NtfsCardState{false, NtfsInspection{512, 8, 1024, QStringLiteral("clean")}},
                   NtfsCardState{}};
    return state;
}

}  // namespace

void addStorageNtfsScenarios(GalleryRegistry& registry) {
    registry.add({"backups-scanning", kBackupPageSize, [] { return backupPage(BackupSessionState{}); }});
    registry.add({"backups-failed", kBackupPageSize, [] {
                      BackupSessionState state;
                      state.scanning = false;
                      state.error = QStringLiteral("Системный модуль Kalvor Ravirov не найден.");
                      return backupPage(std::move(state));
                  }});
    registry.add({"backups-empty", kBackupPageSize, [] { return backupPage(backupScanned({})); }});
    registry.add({"backups-list", kBackupPageSize, [] {
                      BackupSessionState state = backupScanned(backupCandidates());
                      const QStringList ids = state.recoverableIds();
                      // Both indexes are read without a check, so the sample list must keep at
                      // least two recoverable candidates.
                      state.selection.toggle(ids, ids.at(0), true, false);
                      state.selection.toggle(ids, ids.at(1), true, false);
                      return backupPage(std::move(state));
                  }});
    registry.add({"backups-confirmation", kBackupDialogSize, [] { return backupDialog(); }});
    registry.add({"ntfs-loading", kNtfsPageSize, [] { return ntfsPage(NtfsState{}); }});
    registry.add({"ntfs-no-volumes", kNtfsPageSize, [] { return ntfsPage(ntfsListed(NtfsDiscovery{})); }});
    registry.add({"ntfs-unavailable", kNtfsPageSize,
                  [] { return ntfsPage(ntfsListed(NtfsDiscovery::unavailable())); }});
    registry.add({"ntfs-volumes", kNtfsPageSize, [] { return ntfsPage(ntfsVolumes()); }});
}

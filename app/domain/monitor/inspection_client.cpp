// Read-only readings of the machine: volumes, physical disks, storage maps, the
// system monitor and connected storages.
#include "domain/monitor/inspection_client.h"

#include <QStringList>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "domain/journal/journal_details.h"

namespace {

// Serves as the source of an empty result and as the journal status of a failed disk reading.
// isJournalChange() counts that status as a look, so such entries do not take up the page's room
// for older changes.
const QString unavailableSource = QStringLiteral("unavailable");
const QString coreUnavailable = QStringLiteral("Ядро недоступно");

// The scopes a storage map accepts; the comparison is exact and case-sensitive.
bool isStorageMapScope(const QString& scope) {
    return scope == QLatin1String("home") || scope == QLatin1String("downloads") ||
           scope == QLatin1String("applications") || scope == QLatin1String("system");
}

}  // namespace

// Only a reference is kept, so the bridge must outlive this client and its running coroutines.
InspectionClient::InspectionClient(const BridgeRunner& bridge) : bridge_(bridge) {}

QCoro::Task<DiskScanResult> InspectionClient::inspectDisks() const {
    const QStringList arguments{QStringLiteral("disks")};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // A missing answer is journaled and returned as an empty list. The caller can tell it from a
    // machine without volumes only by the source.
    if (!answer) {
        bridge_.record(QStringLiteral("disks"), unavailableSource, coreUnavailable);
        co_return DiskScanResult{{}, unavailableSource};
    }
    DiskScanResult scan{{}, requiredText(*answer, "source")};
    for (const nlohmann::json& entry : requiredArray(*answer, "items")) {
        DiskItemResult volume = DiskItemResult::fromJson(entry);
        // Network mounts are dropped before the count is taken: five volumes with two network
        // mounts are journaled as 3.
        if (!volume.isNetworkMount()) scan.items.append(std::move(volume));
    }
    // The journal text names "core" as the source, while the result carries the source given in
    // the answer.
    bridge_.record(QStringLiteral("disks"), QStringLiteral("read_only"),
                   journalDetail(journal_detail::kVolumes,
                                 {{QStringLiteral("{count}"), QString::number(scan.items.size())},
                                  {QStringLiteral("{source}"), QStringLiteral("core")}}));
    co_return scan;
}

QCoro::Task<PhysicalDiskScanResult> InspectionClient::inspectPhysicalDisks() const {
    const QStringList arguments{QStringLiteral("physical-disks")};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // Handled as in inspectDisks(): the failure is journaled and the empty result is marked by its
    // source.
    if (!answer) {
        bridge_.record(QStringLiteral("physical_disks"), unavailableSource, coreUnavailable);
        co_return PhysicalDiskScanResult{{}, unavailableSource};
    }
    PhysicalDiskScanResult scan{{}, requiredText(*answer, "source")};
    for (const nlohmann::json& entry : requiredArray(*answer, "items")) {
        // No entry is filtered out here, so the journaled count equals the number of items in the
        // answer.
        scan.items.append(PhysicalDiskItemResult::fromJson(entry));
    }
    bridge_.record(QStringLiteral("physical_disks"), QStringLiteral("read_only"),
                   journalDetail(journal_detail::kPhysicalDisks,
                                 {{QStringLiteral("{count}"), QString::number(scan.items.size())},
                                  {QStringLiteral("{source}"), QStringLiteral("core")}}));
    co_return scan;
}

QCoro::Task<StorageMapResult> InspectionClient::inspectStorageMap(QString scope) const {
    // Checked before the scope goes into the bridge arguments. As this is a coroutine, the
    // exception reaches the caller when it awaits the task, not at the call itself.
    if (!isStorageMapScope(scope)) throw std::invalid_argument("scope: Unsupported storage scope");
    const QStringList arguments{QStringLiteral("storage-map"), QStringLiteral("--scope"), scope,
                                QStringLiteral("--limit"), QStringLiteral("300")};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // Unlike the two disk readings, a missing answer leaves no journal entry here.
    if (!answer) co_return StorageMapResult{{}, 0, 0, false, unavailableSource, {}};

    optionalText(*answer, "scope");
    // Absent fields fall back to an empty path, zero totals, an untruncated map and the source
    // "core", so a sparse answer still gives a usable map.
    StorageMapResult map{optionalText(*answer, "root_path").value_or(QString()),
                         optionalNumberAsInteger(*answer, "total_bytes").value_or(0),
                         optionalNumberAsInteger(*answer, "scanned_items").value_or(0),
                         optionalBool(*answer, "truncated", false),
                         optionalText(*answer, "source").value_or(QStringLiteral("core")),
                         {}};
    // Missing or null nodes give a map without areas, and any other value that is not an array
    // rejects the whole answer. Inside the array, an entry that is not an object is skipped and
    // the rest are kept.
    const auto nodes = answer->find("nodes");
    if (nodes != answer->end() && !nodes->is_null()) {
        if (!nodes->is_array()) throw MalformedBridgeAnswer("nodes");
        for (const nlohmann::json& entry : *nodes) {
            if (entry.is_object()) map.nodes.append(StorageMapNodeResult::fromJson(entry));
        }
    }
    // Both sentences use the placeholder "{count}", so each is filled on its own before joining;
    // one set of values could not hold two counts. The first counts the nodes kept and the second
    // the scanned items reported: 12 nodes from 4000 items give "12 областей · 4000 объектов".
    bridge_.record(
        QStringLiteral("storage_map:") + scope, QStringLiteral("read_only"),
        QStringList{journalDetail(journal_detail::kStorageAreas,
                                  {{QStringLiteral("{count}"), QString::number(map.nodes.size())}}),
                    journalDetail(journal_detail::kObjects,
                                  {{QStringLiteral("{count}"), QString::number(map.scannedItems)}})}
            .join(journal_detail::kStorageMapSeparator));
    co_return map;
}

QCoro::Task<SystemMonitorSnapshot> InspectionClient::inspectSystemMonitor() const {
    const QStringList arguments{QStringLiteral("system-monitor")};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // The order matters: the answer must exist before it is searched, and at() throws for a
    // missing key. Each of the three failures gives the same unavailable snapshot.
    if (!answer || !answer->contains("snapshot") || !answer->at("snapshot").is_object()) {
        co_return SystemMonitorSnapshot::unavailable();
    }
    // The source stands beside the snapshot in the answer, not inside it, so it is passed on
    // separately. This reading writes no journal entry, with or without an answer, so the periodic
    // polls add none through it.
    const QString source = optionalText(*answer, "source").value_or(QStringLiteral("core"));
    co_return SystemMonitorSnapshot::fromJson(answer->at("snapshot"), source);
}

QCoro::Task<ConnectedStorageScan> InspectionClient::inspectConnectedStorages() const {
    const QStringList arguments{QStringLiteral("connected-storages")};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // A missing answer is not journaled here; the source alone marks the empty result.
    if (!answer) co_return ConnectedStorageScan{{}, unavailableSource};
    ConnectedStorageScan scan{{}, requiredText(*answer, "source")};
    for (const nlohmann::json& entry : requiredArray(*answer, "items")) {
        ConnectedStorageItem storage = ConnectedStorageItem::fromJson(entry);
        // Without both the page could neither show the storage nor send it back.
        if (!storage.id.isEmpty() && !storage.mount.isEmpty()) scan.items.append(std::move(storage));
    }
    // The count covers only the storages kept above: four items, one of them without a mount, are
    // journaled as 3. The source in the text is the one from the answer.
    bridge_.record(QStringLiteral("connected_storages"), QStringLiteral("read_only"),
                   journalDetail(journal_detail::kConnectedStorages,
                                 {{QStringLiteral("{count}"), QString::number(scan.items.size())},
                                  {QStringLiteral("{source}"), scan.source}}));
    co_return scan;
}

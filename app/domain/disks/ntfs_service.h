#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "domain/disks/ntfs_records.h"

class BridgeTransport;

// The client of the bridge's NTFS commands: lists the NTFS partitions, checks a
// mounted one's structures read-only, mounts one read-only, unmounts it or
// ejects its disk. Writing is never offered. inspect and lifecycle fail with
// CodedError (the bridge's code and Russian message, or the client's own);
// discover never does. Keeps nothing between calls; a caller that may go away
// while a call runs holds the service through a shared pointer for the call.
class NtfsService {
  public:
    static constexpr std::chrono::milliseconds kTimeLimit{std::chrono::seconds(30)};

    explicit NtfsService(std::shared_ptr<const BridgeTransport> transport,
                         std::chrono::milliseconds timeLimit = kTimeLimit);

    // Throws MalformedBridgeAnswer for a key of the wrong type.
    QCoro::Task<NtfsDiscovery> discover() const;
    QCoro::Task<NtfsInspection> inspect(NtfsVolume volume) const;
    // ACTION: "mount-ro", "unmount" or "eject"; anything else is refused before any process.
    QCoro::Task<NtfsLifecycleResult> lifecycle(NtfsVolume volume, QString action) const;

  private:
    // The first answer object a bridge printed, whatever its exit status; none
    // when no bridge gave one within the limit. A read-only request that runs
    // out of time is stopped; one that CHANGES the disks is left to finish.
    QCoro::Task<std::optional<nlohmann::json>> runBridge(QStringList arguments, bool changes) const;

    std::shared_ptr<const BridgeTransport> transport_;
    std::chrono::milliseconds timeLimit_;
};

#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "domain/startup/startup_records.h"

class BridgeRunner;

// The bridge client of the startup entries. The changes throw CodedError with
// the startup messages (startup_failures.h); an entry the bridge marked
// immutable, or one without a 64-character id, is refused before any process.
class StartupClient {
  public:
    explicit StartupClient(const BridgeRunner& bridge);

    // The startup entries (at most 100), with the boot timing when the bridge
    // measured one.
    QCoro::Task<StartupScanResult> scanStartup() const;

    // Deletes the entry's job file; the bridge's fresh listing.
    QCoro::Task<StartupScanResult> removeStartup(StartupItemResult entry) const;

    // Enables or disables the entry. With VERIFY the entries are listed again
    // and the listing returned once it shows the entry in the new state;
    // without it nothing is returned.
    QCoro::Task<std::optional<StartupScanResult>> setStartupEnabled(StartupItemResult entry, bool enabled,
                                                                    bool verify = true) const;

    // Shows the entry's job file in the file manager.
    QCoro::Task<void> openStartupLocation(StartupItemResult entry) const;

    // Makes the program or file at PATH (trimmed) start at log-in; the bridge's fresh listing.
    QCoro::Task<StartupScanResult> addStartupPath(QString path) const;

    // The path the user chose in the system's file chooser; none when cancelled.
    QCoro::Task<std::optional<QString>> pickStartupPath() const;

  private:
    // The answer of a change; a bridge error is rethrown with its startup message.
    QCoro::Task<nlohmann::json> runChange(QStringList arguments, QString operation) const;

    const BridgeRunner& bridge_;
};

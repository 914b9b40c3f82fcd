#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/app_storage.h"

class QLocalSocket;

// The one running application per data folder, which macOS keeps to one copy
// by itself: a lock file in the data folder and a local server named after
// that folder, so that copies started with other environment folders (another
// runtime folder) still find each other. Held by the App and the host alike,
// so that two processes never save the same data files.
class SingleInstance : public QObject {
    Q_OBJECT

  public:
    // Why a start runs without the single-copy guarantee.
    enum class Unguarded {
        // The lock file could not be written (a full disk, no permission).
        LockNotWritten,
        // A live process holds the lock but does not answer on its server.
        HolderSilent,
    };

    // What a start's claim came to: exactly one of the three.
    struct Claim {
        // This process holds the data folder for its life.
        std::unique_ptr<SingleInstance> instance;
        // The running copy took this start over: this process ends.
        bool handedOver = false;
        // This process runs beside whatever holds the lock.
        std::optional<Unguarded> unguarded;
    };

    // Claims DATAFOLDER for this process. When a running copy holds it, the
    // start's ARGUMENTS go to that copy; while that copy is quitting, this
    // start waits until it has ended and claims again.
    static Claim claim(const QStringList& arguments, const QString& dataFolder = AppStorage::dataDirectory());

    // From now on a later start waits for this process to end instead of
    // being handed to it.
    void beginQuitting() { quitting_ = true; }

  signals:
    // A later start handed its arguments (its program name first) over.
    void startRequested(const QStringList& arguments);

  private:
    explicit SingleInstance(const QString& dataFolder);
    void listen(const QString& name);
    void answer(QLocalSocket* connection);

    QLockFile lock_;
    // A child, so that tests can watch the starts that reach it.
    QLocalServer server_{this};
    bool quitting_ = false;
};

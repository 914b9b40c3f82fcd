#include "platform/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

const QString kName = QStringLiteral("com.kalvor.ravirov");
// The first start may hold the lock a moment before it listens.
constexpr int kConnectAttempts = 20;
constexpr int kAttemptPauseMilliseconds = 100;

QString serverPath(const QString& folder) {
    return folder + QLatin1Char('/') + kName + QStringLiteral(".socket");
}

void askForWindow(const QString& path) {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(kAttemptPauseMilliseconds)) {
            socket.write("show\n");
            socket.waitForBytesWritten(kAttemptPauseMilliseconds);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(kAttemptPauseMilliseconds);
    }
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder)
    : lock_(folder + QLatin1Char('/') + kName + QStringLiteral(".lock")) {
    // Only a holder that is no longer running loses the lock, however long it ran.
    lock_.setStaleLockTime(0);
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const QString& folder) {
    QDir().mkpath(folder);
    std::unique_ptr<SingleInstance> instance(new SingleInstance(folder));
    const QString path = serverPath(folder);
    if (!instance->lock_.tryLock(0)) {
        askForWindow(path);
        return nullptr;
    }
    // A server file left behind by a holder that died; the lock says it is gone.
    QLocalServer::removeServer(path);
    instance->server_.setSocketOptions(QLocalServer::UserAccessOption);
    // Without the server a later start still finds the lock and ends; it only
    // cannot bring this window up.
    instance->server_.listen(path);
    SingleInstance* self = instance.get();
    QObject::connect(&instance->server_, &QLocalServer::newConnection, self, [self] {
        while (QLocalSocket* connection = self->server_.nextPendingConnection()) {
            connection->disconnectFromServer();
            connection->deleteLater();
        }
        emit self->activationRequested();
    });
    return instance;
}

QString SingleInstance::runtimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

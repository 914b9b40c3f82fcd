#include "platform/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

#include "platform/sha256_digest.h"

namespace {

const QString kName = QStringLiteral("com.kalvor.ravirov");
const QByteArray kTaken = QByteArrayLiteral("taken");
const QByteArray kQuitting = QByteArrayLiteral("quitting");
// The first start holds the lock a moment before it listens.
constexpr int kConnectAttempts = 20;
constexpr int kAttemptPauseMilliseconds = 100;
// A copy busy on its event loop (the exit wait sleeps through a grace) answers
// late; one that has not answered by then is taken for hung.
constexpr int kAnswerMilliseconds = 10000;
// A request is a short list of arguments; a longer one is not a request.
constexpr qint64 kLongestRequest = 64 * 1024;

// Named after the data folder as the file system resolves it, in the abstract
// namespace: no file, and no runtime folder that two starts could disagree on.
QString serverName(const QString& dataFolder) {
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    Sha256Digest digest;
    digest.add(QFile::encodeName(canonical.isEmpty() ? dataFolder : canonical));
    return kName + QLatin1Char('.') + digest.finishHex().left(32);
}

// The abstract namespace has no file permissions: only this user's processes
// are talked to.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const int descriptor = int(socket.socketDescriptor());
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

// One line: the arguments, each percent-encoded, separated by blanks.
QByteArray requestLine(const QStringList& arguments) {
    QByteArrayList encoded;
    for (const QString& argument : arguments) encoded.append(QUrl::toPercentEncoding(argument));
    return encoded.join(' ') + '\n';
}

QStringList argumentsOf(const QByteArray& line) {
    QStringList arguments;
    for (const QByteArray& encoded : line.trimmed().split(' '))
        arguments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(encoded)));
    return arguments;
}

enum class Answer { Taken, Quitting, NotListening, Silent };

Answer handOver(const QString& name, const QStringList& arguments) {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name);
    if (!socket.waitForConnected(kAttemptPauseMilliseconds) || !peerIsThisUser(socket))
        return Answer::NotListening;
    socket.write(requestLine(arguments));
    QElapsedTimer waited;
    waited.start();
    while (!socket.canReadLine()) {
        const qint64 left = kAnswerMilliseconds - waited.elapsed();
        if (left <= 0) return Answer::Silent;
        if (!socket.waitForReadyRead(int(left))) {
            // Closed without an answer: the holder is ending, or gone. Ask again.
            if (socket.state() != QLocalSocket::ConnectedState) return Answer::NotListening;
            return Answer::Silent;
        }
    }
    const QByteArray reply = socket.readLine().trimmed();
    if (reply == kTaken) return Answer::Taken;
    return reply == kQuitting ? Answer::Quitting : Answer::Silent;
}

}  // namespace

SingleInstance::SingleInstance(const QString& dataFolder)
    : lock_(dataFolder + QLatin1Char('/') + kName + QStringLiteral(".lock")) {
    // Only a holder that is no longer running loses the lock, however long it ran.
    lock_.setStaleLockTime(0);
}

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments, const QString& dataFolder) {
    QDir().mkpath(dataFolder);
    std::unique_ptr<SingleInstance> instance(new SingleInstance(dataFolder));
    const QString name = serverName(dataFolder);
    int unanswered = 0;
    for (;;) {
        if (instance->lock_.tryLock(0)) {
            instance->listen(name);
            return {.instance = std::move(instance)};
        }
        if (instance->lock_.error() != QLockFile::LockFailedError)
            return {.unguarded = Unguarded::LockNotWritten};
        switch (handOver(name, arguments)) {
            case Answer::Taken:
                return {.handedOver = true};
            case Answer::Silent:
                return {.unguarded = Unguarded::HolderSilent};
            case Answer::Quitting:
                // However long its exit wait lasts: it ends by its children's own limits.
                unanswered = 0;
                break;
            case Answer::NotListening:
                if (++unanswered >= kConnectAttempts) return {.unguarded = Unguarded::HolderSilent};
                break;
        }
        QThread::msleep(kAttemptPauseMilliseconds);
    }
}

void SingleInstance::listen(const QString& name) {
    server_.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    // Without the server a later start finds a holder that does not answer and
    // runs beside this one, saying so.
    server_.listen(name);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = server_.nextPendingConnection()) {
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            if (!peerIsThisUser(*connection)) {
                connection->abort();
                connection->deleteLater();
                continue;
            }
            connect(connection, &QLocalSocket::readyRead, this, [this, connection] { answer(connection); });
        }
    });
}

void SingleInstance::answer(QLocalSocket* connection) {
    if (!connection->canReadLine()) {
        if (connection->bytesAvailable() > kLongestRequest) {
            connection->abort();
            connection->deleteLater();
        }
        return;
    }
    const QStringList arguments = argumentsOf(connection->readLine());
    connection->write((quitting_ ? kQuitting : kTaken) + '\n');
    connection->disconnectFromServer();
    if (!quitting_) emit startRequested(arguments);
}

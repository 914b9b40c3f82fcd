#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// The answer to one channel call.
struct ChannelReply {
    enum class Kind {
        Value,
        Error,
        // The receiving end has a handler that does not know the method.
        NotImplemented,
        // The receiving end has no handler at all.
        NoHandler,
    };

    Kind kind = Kind::Value;
    QVariant value;
    QString errorCode;
    QString errorMessage;

    static ChannelReply success(QVariant value = {});
    static ChannelReply error(QString code, QString message = {});
    static ChannelReply notImplemented();
    static ChannelReply noHandler();

    bool isValue() const { return kind == Kind::Value; }
};

// Answers one call: the method name and its one argument value.
using ChannelHandler = std::function<QCoro::Task<ChannelReply>(QString method, QVariant argument)>;

class MethodChannel;

// One side of a method channel. Calls and answers always arrive through the
// event loop, never inside the caller's own stack, as between the host and the
// interface toolkit.
class MethodChannelEnd : public QObject {
    Q_OBJECT

  public:
    void setHandler(ChannelHandler handler);
    void clearHandler();

    // Calls METHOD on the other end. ARGUMENT must be a channel value
    // (channel_value.h); another type answers the error "invalid_argument"
    // without reaching the other end.
    QCoro::Task<ChannelReply> invoke(QString method, QVariant argument = {});
    // The same without waiting for the answer.
    void send(QString method, QVariant argument = {});

  private:
    friend class MethodChannel;
    using ReplySink = std::function<void(ChannelReply)>;

    MethodChannelEnd() = default;
    void post(QString method, QVariant argument, ReplySink sink);
    void receive(const QString& method, const QVariant& argument, ReplySink sink);

    MethodChannelEnd* peer_ = nullptr;
    ChannelHandler handler_;
};

// A named channel between the application logic and the native host in one
// process.
class MethodChannel {
  public:
    explicit MethodChannel(QString name);
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const QString& name() const { return name_; }
    MethodChannelEnd& appEnd() { return appEnd_; }
    MethodChannelEnd& hostEnd() { return hostEnd_; }

  private:
    QString name_;
    MethodChannelEnd appEnd_;
    MethodChannelEnd hostEnd_;
};

// The channel between the host's menu-bar item and panel and the application.
QString trayChannelName();

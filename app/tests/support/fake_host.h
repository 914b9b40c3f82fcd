#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <utility>

#include "platform/method_channel.h"

// A stand-in for the native host on the host end of a tray channel: records
// every call from the application and answers with ANSWER (null by default).
class FakeHost {
  public:
    using Answer = std::function<ChannelReply(const QString& method, const QVariant& argument)>;

    explicit FakeHost(MethodChannelEnd& hostEnd, Answer answer = {}) : hostEnd_(hostEnd) {
        if (!answer) answer = [](const QString&, const QVariant&) { return ChannelReply::success(); };
        hostEnd_.setHandler([this, answer](QString method, QVariant argument) -> QCoro::Task<ChannelReply> {
            calls.append({method, argument});
            co_return answer(method, argument);
        });
    }
    ~FakeHost() { hostEnd_.clearHandler(); }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // The arguments of every call of METHOD, oldest first.
    QList<QVariantMap> argumentsOf(const QString& method) const {
        QList<QVariantMap> found;
        for (const auto& [name, argument] : calls) {
            if (name == method) found.append(argument.toMap());
        }
        return found;
    }

    QList<std::pair<QString, QVariant>> calls;

  private:
    MethodChannelEnd& hostEnd_;
};

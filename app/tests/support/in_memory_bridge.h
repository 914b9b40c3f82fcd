#pragma once

#include <QByteArray>
#include <QCoro/QCoroTimer>
#include <QList>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "bridge/bridge_transport.h"

// What the in-memory bridge answers to one request.
struct InMemoryReply {
    int exitCode = 0;
    // Standard output, one line each; a streamed request reads them one by one.
    QList<QByteArray> lines;
    bool timedOut = false;
    bool failedToStart = false;
    // How long the answer takes, as a slow bridge's would.
    std::chrono::milliseconds delay{0};

    // One JSON answer line and exit status 0.
    static InMemoryReply answer(const nlohmann::json& value) {
        return {0, {QByteArray::fromStdString(value.dump())}};
    }
    // The JSON answer written out as TEXT, and exit status 0.
    static InMemoryReply parsed(const char* text) { return answer(nlohmann::json::parse(text)); }
    // The bridge's error line with CODE and exit status 2.
    static InMemoryReply error(const std::string& code) {
        return {2,
                {QByteArray::fromStdString(
                    nlohmann::json{{"protocol_version", 1}, {"status", "error"}, {"code", code}}.dump())}};
    }
};

// A core bridge answered in memory, for page and service tests: no process
// starts. HANDLER answers each request's arguments; every request is recorded.
// Each answer arrives after a turn of the event loop, as a process's would.
class InMemoryBridge : public BridgeTransport {
  public:
    using Handler = std::function<InMemoryReply(const QStringList& arguments)>;

    explicit InMemoryBridge(Handler handler) : state_(std::make_shared<State>(std::move(handler))) {}

    static std::shared_ptr<InMemoryBridge> answering(Handler handler) {
        return std::make_shared<InMemoryBridge>(std::move(handler));
    }
    // A bridge that gives every request REPLY.
    static std::shared_ptr<InMemoryBridge> always(InMemoryReply reply) {
        return answering([reply = std::move(reply)](const QStringList&) { return reply; });
    }

    // The argument vectors of every request, oldest first.
    QList<QStringList> calls() const { return state_->calls; }
    // The requests whose first argument is COMMAND.
    QList<QStringList> callsOf(const QString& command) const {
        QList<QStringList> found;
        for (const QStringList& call : state_->calls) {
            if (call.value(0) == command) found.append(call);
        }
        return found;
    }

    QStringList programs() const override { return {QStringLiteral("in-memory bridge")}; }

    QCoro::Task<ProcessResult> run(ProcessRequest request) const override {
        const InMemoryReply reply = state_->answer(request.arguments);
        co_await QCoro::sleepFor(reply.delay);
        ProcessResult result;
        result.exitCode = reply.failedToStart || reply.timedOut ? -1 : reply.exitCode;
        result.timedOut = reply.timedOut;
        result.failedToStart = reply.failedToStart;
        for (const QByteArray& line : reply.lines) result.standardOutput += line + '\n';
        co_return result;
    }

    std::unique_ptr<BridgeStream> stream(const QString&, const QStringList& arguments) const override {
        return std::make_unique<Stream>(state_->answer(arguments));
    }

  private:
    struct State {
        explicit State(Handler handler) : handler(std::move(handler)) {}
        InMemoryReply answer(const QStringList& arguments) {
            calls.append(arguments);
            return handler(arguments);
        }
        Handler handler;
        QList<QStringList> calls;
    };

    class Stream : public BridgeStream {
      public:
        explicit Stream(InMemoryReply reply) : reply_(std::move(reply)) {}

        QCoro::Task<StreamedLine> nextLine(std::chrono::milliseconds) override {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (stopped_ || next_ >= reply_.lines.size())
                co_return StreamedLine{StreamedLine::Kind::Ended, {}};
            co_return StreamedLine{StreamedLine::Kind::Line, reply_.lines.at(next_++)};
        }
        void stop(std::chrono::milliseconds) override { stopped_ = true; }
        QCoro::Task<> ended() override { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }
        bool running() const override { return !stopped_ && next_ < reply_.lines.size(); }
        int exitCode() const override { return stopped_ ? -1 : reply_.exitCode; }

      private:
        InMemoryReply reply_;
        qsizetype next_ = 0;
        bool stopped_ = false;
    };

    std::shared_ptr<State> state_;
};

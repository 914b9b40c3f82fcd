#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/process_line_stream.h"
#include "platform/process_run.h"

// A streamed bridge request while it runs: its standard output line by line.
class BridgeStream {
  public:
    virtual ~BridgeStream() = default;

    // The next line, or Ended, or TimedOut when neither came within LIMIT.
    virtual QCoro::Task<StreamedLine> nextLine(std::chrono::milliseconds limit) = 0;
    // Asks the request to stop and ends it when it still runs after GRACE.
    virtual void stop(std::chrono::milliseconds grace) = 0;
    // Completes once the request has ended.
    virtual QCoro::Task<> ended() = 0;
    virtual bool running() const = 0;
    // The exit status once the request ended by itself; -1 otherwise.
    virtual int exitCode() const = 0;
};

// How BridgeRunner reaches the core bridge: which bridges there are and one run
// of one. The product starts processes (ProcessBridgeTransport); page and
// service tests answer in memory.
class BridgeTransport {
  public:
    virtual ~BridgeTransport() = default;

    // The bridge programs present, in the order to try them; asked afresh at
    // every request.
    virtual QStringList programs() const = 0;
    // One request to the bridge REQUEST.program, within REQUEST.timeout.
    virtual QCoro::Task<ProcessResult> run(ProcessRequest request) const = 0;
    // Starts a request whose output is read line by line.
    virtual std::unique_ptr<BridgeStream> stream(const QString& program,
                                                 const QStringList& arguments) const = 0;
};

// The paths where the bridge program may be, in the order to try them; asked
// afresh at every request.
using BridgeCandidates = std::function<QStringList()>;

// The shipped locations of kalvor_ravirov_core_bridge.
QStringList bridgeCandidates();

// Child processes of the candidates that exist as files.
std::shared_ptr<const BridgeTransport> processBridgeTransport(BridgeCandidates candidates = bridgeCandidates);

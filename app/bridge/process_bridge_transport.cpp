/*
 * Reaches the bridge by starting child processes. The transport keeps only the function that lists
 * candidate paths, and hands single runs to runProcess() and streamed ones to a ProcessLineStream
 * wrapped as a BridgeStream. Its users see the two abstract interfaces alone.
 */
#include <QFileInfo>

#include "bridge/bridge_transport.h"
#include "platform/program_location.h"

namespace {

class ProcessBridgeStream : public BridgeStream {
  public:
    ProcessBridgeStream(const QString& program, const QStringList& arguments) : stream_(program, arguments) {}

    // The task uses stream_ after suspending, so this object must outlive it; BridgeRunner holds
    // the stream until its reading loop is over.
    QCoro::Task<StreamedLine> nextLine(std::chrono::milliseconds limit) override {
        co_return co_await stream_.nextLine(limit);
    }
    void stop(std::chrono::milliseconds grace) override { stream_.stop(grace); }
    QCoro::Task<> ended() override { co_await stream_.ended(); }
    bool running() const override { return stream_.running(); }
    int exitCode() const override { return stream_.exitCode(); }

  private:
    ProcessLineStream stream_;
};

class ProcessBridgeTransport : public BridgeTransport {
  public:
    explicit ProcessBridgeTransport(BridgeCandidates candidates) : candidates_(std::move(candidates)) {}

    QStringList programs() const override {
        QStringList present;
        for (const QString& candidate : candidates_()) {
            // Keeps the order of the candidates and drops directories and missing paths. Whether a
            // file can be executed is not tested here, so a start may still fail.
            if (QFileInfo(candidate).isFile()) present.append(candidate);
        }
        return present;
    }

    QCoro::Task<ProcessResult> run(ProcessRequest request) const override {
        co_return co_await runProcess(std::move(request));
    }

    // Each call makes a separate stream, owned by the caller.
    std::unique_ptr<BridgeStream> stream(const QString& program,
                                         const QStringList& arguments) const override {
        return std::make_unique<ProcessBridgeStream>(program, arguments);
    }

  private:
    BridgeCandidates candidates_;
};

}  // namespace

QStringList bridgeCandidates() {
    return shippedProgramCandidates(QStringLiteral("kalvor_ravirov_core_bridge"));
}

std::shared_ptr<const BridgeTransport> processBridgeTransport(BridgeCandidates candidates) {
    return std::make_shared<ProcessBridgeTransport>(std::move(candidates));
}

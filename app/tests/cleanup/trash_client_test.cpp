/*
 * Checks how a bridge's JSON answer becomes a TrashCleanupResult, a CodedError and a journal line.
 * Each test scripts a fixed answer with answering() or an error reply, sends it through the
 * fixture's emptyTrash(), and compares what comes back. A completed answer that carries a snapshot
 * object is accepted even when its sizes are absent, while an answer that does not prove the
 * cleanup is turned into a single error code.
 */
#include <gtest/gtest.h>

#include "bridge/cleanup_failures.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

std::shared_ptr<InMemoryBridge> answering(const char* answer) {
    return InMemoryBridge::always(InMemoryReply::parsed(answer));
}

class DryRunTrashTest : public BridgeClientTest {
  protected:
    // Waits for the asynchronous call, so a failure reaches the tests as an exception they can
    // catch. The service is a local, so the wait has to end before it goes out of scope; the
    // bridge is shared, which lets a test read its recorded calls afterwards.
    TrashCleanupResult emptyTrash(const std::shared_ptr<InMemoryBridge>& bridge) {
        const BridgeClients service(journal_, exclusions_, bridge);
        return blockingWait(service.trash.emptyTrash());
    }
};

TEST_F(DryRunTrashTest, ReportsWhatWasFreedWithTheFreshReading) {
    const auto bridge = answering(R"({"protocol_version": 1, "status": "completed", "source": "core",
    "removed_bytes": 1536, "removed_size": "1.5 КБ", "remaining_bytes": 4096,
    "snapshot": {"timestamp_ms": 5, "trash_bytes": 4096}})");
    const TrashCleanupResult result = emptyTrash(bridge);
    EXPECT_EQ(bridge->calls(), QList<QStringList>{QStringList{"empty-trash"}});
    EXPECT_EQ(result.removedBytes, 1536);
    EXPECT_EQ(result.removedSize, QString("1.5 КБ"));
    EXPECT_EQ(result.remainingBytes, 4096);
    // The source stands beside the snapshot in the answer, not inside it, yet is expected on the
    // snapshot.
    EXPECT_EQ(result.snapshot.source, QString("core"));
    EXPECT_EQ(result.snapshot.trashBytes, 4096);
    EXPECT_EQ(journal(), QStringList{"trash:empty|completed|Удалено 1.5 КБ; осталось 4096 Б"});
}

TEST_F(DryRunTrashTest, AnswerWithoutSizesDefaultsToNothingFreed) {
    const TrashCleanupResult result =
        emptyTrash(answering(R"({"protocol_version": 1, "status": "completed", "snapshot": {}})"));
    EXPECT_EQ(result.removedBytes, 0);
    EXPECT_EQ(result.removedSize, QString("0 Б"));
    EXPECT_EQ(result.remainingBytes, 0);
    EXPECT_EQ(result.snapshot.source, QString("core"));
    EXPECT_EQ(journal(), QStringList{"trash:empty|completed|Удалено 0 Б; осталось 0 Б"});
}

TEST_F(DryRunTrashTest, UnconfirmedAnswersAreInvalidResponses) {
    // In order: snapshot absent, null, an array instead of an object, a status other than
    // "completed", and protocol version 2. An empty object is a valid snapshot, as the test above
    // shows.
    const char* const answers[] = {
        R"({"protocol_version": 1, "status": "completed", "source": "core"})",
        R"({"protocol_version": 1, "status": "completed", "snapshot": null})",
        R"({"protocol_version": 1, "status": "completed", "snapshot": [1]})",
        R"({"protocol_version": 1, "status": "ok", "snapshot": {}})",
        R"({"protocol_version": 2, "status": "completed", "snapshot": {}})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        try {
            emptyTrash(answering(answer));
            ADD_FAILURE() << "the answer was accepted";
        } catch (const CodedError& error) {
            EXPECT_EQ(error.code(), QString("invalid_response"));
            EXPECT_EQ(error.message(), QString("Ядро не подтвердило очистку Корзины."));
        }
    }
    // The journal has gathered the lines of all five attempts by now, so one pass covers them.
    for (const QString& line : journal())
        EXPECT_FALSE(line.startsWith("trash:empty|completed")) << line.toStdString();
}

TEST_F(DryRunTrashTest, BridgeErrorsPassThroughWithTheirCode) {
    try {
        emptyTrash(InMemoryBridge::always(InMemoryReply::error("trash_busy")));
        ADD_FAILURE() << "the error answer was accepted";
    } catch (const CodedError& error) {
        EXPECT_EQ(error.code(), QString("trash_busy"));
    }
}

}  // namespace

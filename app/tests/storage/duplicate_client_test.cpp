/*
 * Tests removing and scanning duplicate copies through BridgeClients with an in-memory bridge. The
 * removal tests start from a hand-built scan of two groups, choose copies by path, and check the
 * ids sent or the refusal given before a process starts. The scan test goes the other way: a JSON
 * answer comes in and the exclusions stored beforehand thin it out.
 */
#include <gtest/gtest.h>

#include "bridge/cleanup_failures.h"
#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using nlohmann::json;

// A bridge that answers every execution with MOVED items moved.
std::shared_ptr<InMemoryBridge> executing(int moved) {
    // The count is captured by value because the handler runs after this function has returned.
    return InMemoryBridge::answering([moved](const QStringList& arguments) {
        return InMemoryReply::answer(bridge_answers::execution(arguments, moved));
    });
}

// Hexadecimal, padded with zeros to 64 characters: 4 becomes 63 zeros and a 4, and 10 would end in
// "a".
QString itemId(int number) { return QString("%1").arg(number, 64, 16, QChar('0')); }

// Paths and ids are parallel lists, so the same index means the same copy: group("a", {1, 2})
// pairs "/a/1" with itemId(1) and "/a/2" with itemId(2).
DuplicateGroupResult group(const QString& name, std::initializer_list<int> numbers) {
    DuplicateGroupResult copies{"ab", "1 КБ", 1024, {}, {}, {}};
    for (int number : numbers) {
        copies.paths.append(QString("/%1/%2").arg(name).arg(number));
        copies.itemIds.append(itemId(number));
    }
    return copies;
}

// The numbers run on across the groups, so no two copies share an id.
DuplicateScanResult scan() {
    return {{group("a", {1, 2, 3}), group("b", {4, 5})}, "core", 0, false, QString(64, 'd')};
}

class DryRunDuplicatesTest : public BridgeClientTest {
  protected:
    // Uses the fixture's journal and exclusions, so exclusions a test has added before apply to
    // the new clients.
    BridgeClients service(std::shared_ptr<InMemoryBridge> bridge) const {
        return BridgeClients(journal_, exclusions_, std::move(bridge));
    }

    QString failure(const std::shared_ptr<InMemoryBridge>& bridge, QSet<QString> removal,
                    QSet<QString> originals) {
        try {
            // The temporary clients live until the end of this full expression, so they are still
            // there while the task runs.
            blockingWait(service(bridge).duplicates.executeDuplicates(
                scan(), removal, DuplicateRemovalMode::trash, originals));
        } catch (const CodedError& error) {
            return error.code() + ": " + error.message();
        }
        return "no failure";
    }
};

// The removal set has no order of its own, yet the ids are expected as 2, then 3, the order of the
// scan. Group b is not touched and needs no original.
TEST_F(DryRunDuplicatesTest, SendsTheChosenCopiesAndTheOriginalByTheirIds) {
    const auto bridge = executing(2);
    const CleanupExecutionResult result = blockingWait(service(bridge).duplicates.executeDuplicates(
        scan(), {"/a/2", "/a/3"}, DuplicateRemovalMode::secure, {"/a/1"}));
    EXPECT_EQ(result.moved, 2);
    const QStringList expected{"execute-duplicates",
                               "--rule",
                               "user_duplicates",
                               "--digest",
                               QString(64, 'd'),
                               "--limit",
                               "50",
                               "--destination",
                               "secure",
                               "--item-id",
                               itemId(2),
                               "--item-id",
                               itemId(3),
                               "--original-id",
                               itemId(1)};
    EXPECT_EQ(bridge->calls(), QList<QStringList>{expected});
    EXPECT_EQ(journal(), QStringList{"duplicates:secure|completed|2 копий · 200 Б"});
}

TEST_F(DryRunDuplicatesTest, SelectionChecksFailBeforeAnyProcessStarts) {
    const auto bridge = executing(1);
    const QString perGroup =
        "original_required: В каждой изменяемой группе выберите один оригинал, который останется на месте.";
    const QString noGroup = "original_required: Не удалось подтвердить оригиналы выбранных групп.";
    // A group that loses copies needs exactly one original, and it may not be among the removed
    // ones. The cases break this with the original itself removed, group b changed without one,
    // and two originals in a. An unknown path next to a valid one gives invalid_selection, but
    // alone it touches no group, so the missing originals are reported instead.
    const struct {
        QSet<QString> removal;
        QSet<QString> originals;
        QString failure;
    } cases[] = {
        {{"/a/2"}, {"/a/2"}, perGroup},
        {{"/a/2", "/b/5"}, {"/a/1"}, perGroup},
        {{"/a/2"}, {"/a/1", "/a/3"}, perGroup},
        {{"/a/2", "/elsewhere"},
         {"/a/1"},
         "invalid_selection: Выбранные копии изменились. Выполните поиск заново."},
        {{}, {}, noGroup},
        {{"/elsewhere"}, {"/a/1"}, noGroup},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.failure.toStdString());
        EXPECT_EQ(failure(bridge, example.removal, example.originals), example.failure);
    }
    // All cases share this bridge, so one check at the end covers them all.
    EXPECT_TRUE(bridge->calls().isEmpty());
}

// Excluding a copy must remove the same index from paths, ids and times. Group a loses copy 2 and
// keeps 1 and 3; group b loses 5, and since a single copy is no duplicate, the whole group goes.
TEST_F(DryRunDuplicatesTest, ScanLeavesOutExcludedCopies) {
    const auto answerGroup = [this](const QString& name, const QList<int>& numbers) {
        json paths = json::array();
        json ids = json::array();
        json times = json::array();
        for (int number : numbers) {
            paths.push_back(QString("%1/%2/%3").arg(home_.path(), name).arg(number).toStdString());
            ids.push_back(itemId(number).toStdString());
            // Derived from the copy's number, so a surviving time shows which copy it belongs to:
            // 3000 is copy 3.
            times.push_back(number * 1000);
        }
        return json{{"sha256", "ab"}, {"size", "1 КБ"},  {"size_bytes", 1024},
                    {"paths", paths}, {"item_ids", ids}, {"modified_at_ms", times}};
    };
    const json groups = {answerGroup("a", {1, 2, 3}), answerGroup("b", {4, 5})};
    const auto bridge = InMemoryBridge::always(InMemoryReply::answer({{"protocol_version", 1},
                                                                      {"status", "ok"},
                                                                      {"source", "core"},
                                                                      {"skipped", 0},
                                                                      {"truncated", false},
                                                                      {"digest_sha256", std::string(64, 'd')},
                                                                      {"groups", groups}}));
    // The exclusions have to be stored before the scan; if adding one failed, the results below
    // would mean nothing, so the test stops here.
    ASSERT_TRUE(blockingWait(exclusions_.add(home_.path() + "/a/2")));
    ASSERT_TRUE(blockingWait(exclusions_.add(home_.path() + "/b/5")));
    const DuplicateScanResult result = blockingWait(service(bridge).duplicates.scanDuplicates());
    ASSERT_EQ(result.groups.size(), 1);
    EXPECT_EQ(result.groups.first().paths, QStringList({home_.path() + "/a/1", home_.path() + "/a/3"}));
    EXPECT_EQ(result.groups.first().itemIds, QStringList({itemId(1), itemId(3)}));
    EXPECT_EQ(result.groups.first().modifiedAtMs, (QList<std::optional<qint64>>{1000, 3000}));
    // The journal counts the groups left after filtering, 1 and not the 2 in the answer.
    EXPECT_EQ(journal(), QStringList{"duplicates|read_only|1 групп · core"});
}

}  // namespace

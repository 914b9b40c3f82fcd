/*
 * Checks what executing a cleanup plan sends to the bridge and what it makes of the reply.
 * Hand-built pages, or a plan read from the in-memory bridge, go through executeCleanupPlan, which
 * turns the chosen items into a bitmap over the bridge's own page, and the recorded arguments are
 * compared with the expected ones. Plans and selections that do not hold up are refused before the
 * bridge is called, and replies that are not an execution result leave no journal line.
 */
#include <gtest/gtest.h>

#include "bridge/bridge_answer.h"
#include "bridge/cleanup_failures.h"
#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using nlohmann::json;

// Must produce the same ids as planItem, since a selection made from these is matched against
// plans read from the bridge.
QString itemId(int number) { return QString("%1").arg(number, 64, 16, QChar('0')); }

// A page of COUNT items as the bridge sends it, none excluded.
CleanupPlanResult bridgePage(int count) {
    CleanupPlanResult page;
    page.ruleId = "user_temp";
    page.digest = QString(32, 'a') + QString(32, 'b');
    page.source = "core";
    page.limit = 500;
    page.offset = 1000;
    for (int number = 0; number < count; ++number) {
        page.items.append(
            {itemId(number), QString("/cache/%1").arg(number), {}, {}, "100 Б", 100, "move_to_recycle_bin"});
    }
    return page;
}

// Answers every execution with STATUS, and a plan of ten items.
std::shared_ptr<InMemoryBridge> executingBridge(const std::string& status) {
    return InMemoryBridge::answering([status](const QStringList& arguments) {
        if (arguments.value(0) == "cleanup-plan") {
            json items = json::array();
            for (int number = 0; number < 10; ++number) {
                const QString path = qEnvironmentVariable("HOME") + QStringLiteral("/cache/%1").arg(number);
                items.push_back(bridge_answers::planItem(number, 100, path));
            }
            const qint64 offset = bridge_answers::option(arguments, "--offset").toLongLong();
            return InMemoryReply::answer(bridge_answers::planPage(arguments, items, offset));
        }
        // The counts and the single item are fixed at one moved file however many were selected,
        // so the selection is checked on the arguments alone.
        json answer = bridge_answers::execution(arguments, 1, status);
        answer["items"] = json::parse(
            R"([{"path": "/p", "size": "100 Б", "size_bytes": 100, "status": "moved", "code": ""}])");
        return InMemoryReply::answer(answer);
    });
}

class DryRunExecutionTest : public BridgeClientTest {
  protected:
    BridgeClients service(std::shared_ptr<InMemoryBridge> bridge) const {
        return BridgeClients(journal_, exclusions_, std::move(bridge));
    }

    // The bitmap argument of the one execution the bridge saw.
    QString sentBitmap(const InMemoryBridge& bridge) const {
        // Reads the latest call, so at least one must have been made. Without the option indexOf
        // gives -1 and value(0) returns the command name, which matches no expected bitmap.
        const QStringList arguments = bridge.calls().last();
        return arguments.value(arguments.indexOf("--selection-bitmap") + 1);
    }

    // nullopt selects every item of the plan, whereas an empty set is a selection of nothing and
    // is refused.
    std::pair<QString, QString> executionFailure(const BridgeClients& clients, const CleanupPlanResult& plan,
                                                 std::optional<QSet<QString>> itemIds = std::nullopt) {
        try {
            blockingWait(clients.plans.executeCleanupPlan(plan, false, itemIds));
        } catch (const CodedError& error) {
            return {error.code(), error.message()};
        }
        ADD_FAILURE() << "no CodedError";
        return {};
    }
};

TEST_F(DryRunExecutionTest, SendsThePageWindowAndTheSelectionAsABitmap) {
    const auto bridge = executingBridge("completed");
    const BridgeClients clients = service(bridge);
    // Item n is bit n % 8 of byte n / 8, counted from the lowest bit, and each byte is written as
    // two hexadecimal digits. Five items give 1f. Item 8 of 9 lands in the second byte, hence
    // 0001, and 16 items with only the first chosen keep their empty second byte, hence 0100.
    const struct {
        int items;
        QList<int> selected;  // empty: the default selection, every item
        const char* bitmap;
    } cases[] = {
        {5, {}, "1f"}, {9, {8}, "0001"}, {8, {}, "ff"}, {16, {0}, "0100"}, {1, {0}, "01"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.bitmap);
        std::optional<QSet<QString>> selection;
        // Leaves the optional without a value for a default row; a set with nothing in it would be
        // refused as an empty selection.
        if (!example.selected.isEmpty()) {
            selection.emplace();
            for (int number : example.selected) selection->insert(itemId(number));
        }
        blockingWait(clients.plans.executeCleanupPlan(bridgePage(example.items), false, selection));
        EXPECT_EQ(sentBitmap(*bridge), QString(example.bitmap));
    }

    CleanupPlanResult page = bridgePage(3);
    page.storageIds = {QString(64, 'c'), QString(64, 'd')};
    // The limit is capped on the way out: 9000 here becomes 5000 in the arguments.
    page.limit = 9000;
    const CleanupExecutionResult result = blockingWait(clients.plans.executeCleanupPlan(page, true));
    EXPECT_EQ(bridge->calls().last(),
              (QStringList{"execute-cleanup", "--rule", "user_temp", "--digest", page.digest, "--limit",
                           "5000", "--offset", "1000", "--destination", "permanent", "--storage-id",
                           QString(64, 'c'), "--storage-id", QString(64, 'd'), "--selection-bitmap", "07"}));
    EXPECT_FALSE(result.partial);
    EXPECT_EQ(result.moved, 1);
    EXPECT_EQ(result.movedSize, QString("100 Б"));
    EXPECT_EQ(result.items.size(), 1);
    EXPECT_EQ(journal().last(),
              QString("cleanup:user_temp|completed|1 перемещено · 100 Б; 0 пропущено; 0 ошибок"));
}

TEST_F(DryRunExecutionTest, ExcludedItemsStayHiddenAndKeepTheirBitsClear) {
    const auto bridge = executingBridge("partial");
    const BridgeClients clients = service(bridge);
    ASSERT_TRUE(blockingWait(exclusions_.add(home_.path() + "/cache/3")));
    ASSERT_TRUE(blockingWait(exclusions_.add(home_.path() + "/cache/7")));

    const CleanupPlanResult page = blockingWait(clients.plans.buildCleanupPlan("user_temp", 500, 20));
    ASSERT_EQ(page.bridgePositions, (QList<int>{0, 1, 2, 4, 5, 6, 8, 9}));
    // Items 0 and 2 set bits 0 and 2 of the first byte, 05. Item 9 is the last of eight shown
    // items but sits at bridge position 9, so it sets bit 1 of the second byte, 02. Shown indexes
    // would give bit 7 and pick a different file.
    const CleanupExecutionResult result = blockingWait(
        clients.plans.executeCleanupPlan(page, false, QSet<QString>{itemId(0), itemId(2), itemId(9)}));

    EXPECT_EQ(bridge->calls().last(),
              (QStringList{"execute-cleanup", "--rule", "user_temp", "--digest", QString("ab").repeated(32),
                           "--limit", "500", "--offset", "20", "--destination", "trash", "--selection-bitmap",
                           "0502"}));
    EXPECT_TRUE(result.partial);
    EXPECT_EQ(journal().last(),
              QString("cleanup:user_temp|partial|1 перемещено · 100 Б; 0 пропущено; 0 ошибок"));
}

TEST_F(DryRunExecutionTest, RefusesUntrustedPlansAndForeignSelectionsBeforeStartingTheBridge) {
    const auto bridge = executingBridge("completed");
    const BridgeClients clients = service(bridge);
    const std::pair<QString, QString> untrusted{
        "trusted_core_required", "Очистка недоступна: рабочее ядро Kalvor Ravirov не найдено."};
    const std::pair<QString, QString> foreign{"invalid_selection",
                                              "Выбранные файлы не входят в подтверждённый план очистки."};

    // Each of the three copies spoils one field of an otherwise acceptable page, so the refusal
    // can be put down to that field.
    CleanupPlanResult unavailable = bridgePage(2);
    unavailable.source = "unavailable";
    EXPECT_EQ(executionFailure(clients, unavailable), untrusted);
    CleanupPlanResult zeros = bridgePage(2);
    zeros.digest = QString(64, '0');
    EXPECT_EQ(executionFailure(clients, zeros), untrusted);
    CleanupPlanResult shortDigest = bridgePage(2);
    shortDigest.digest.chop(1);
    EXPECT_EQ(executionFailure(clients, shortDigest), untrusted);

    EXPECT_EQ(executionFailure(clients, bridgePage(2), QSet<QString>{}),
              std::make_pair(QString("empty_selection"), QString("Нет выбранных файлов для очистки.")));
    EXPECT_EQ(executionFailure(clients, bridgePage(2), QSet<QString>{itemId(5)}), foreign);
    EXPECT_EQ(executionFailure(clients, bridgePage(2), QSet<QString>{"1"}), foreign);

    CleanupPlanResult misplaced = bridgePage(3);
    // Three items on a page of 3 can only hold positions 0 to 2, so position 3 points outside it.
    // The next variant has two positions for three items. Either way the bits could not be
    // assigned.
    misplaced.bridgePositions = {0, 1, 3};
    misplaced.bridgeItemCount = 3;
    EXPECT_EQ(executionFailure(clients, misplaced), foreign);
    misplaced.bridgePositions = {0, 1};
    EXPECT_EQ(executionFailure(clients, misplaced), foreign);

    EXPECT_TRUE(bridge->calls().isEmpty());
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(DryRunExecutionTest, AnswersOtherThanAnExecutionResultFail) {
    // Source and status are in order but nothing of an execution result is there, which gives a
    // CodedError; a result lacking just one key, below, throws MalformedBridgeAnswer.
    const auto confused = InMemoryBridge::always(
        InMemoryReply::parsed(R"({"protocol_version": 1, "status": "ok", "source": "core"})"));
    EXPECT_EQ(
        executionFailure(service(confused), bridgePage(1)),
        std::make_pair(QString("invalid_response"), QString("Ядро вернуло некорректный результат очистки.")));

    // The bridge's own error code reaches the caller unchanged.
    const auto changed = InMemoryBridge::always(InMemoryReply::error("plan_changed"));
    EXPECT_EQ(executionFailure(service(changed), bridgePage(1)).first, QString("plan_changed"));

    const auto incomplete = InMemoryBridge::answering([](const QStringList& arguments) {
        json answer = bridge_answers::execution(arguments, 1);
        answer.erase("planned");
        return InMemoryReply::answer(answer);
    });
    EXPECT_THROW(blockingWait(service(incomplete).plans.executeCleanupPlan(bridgePage(1), false)),
                 MalformedBridgeAnswer);
    EXPECT_TRUE(journal().isEmpty());
}

}  // namespace

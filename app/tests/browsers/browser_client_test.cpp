/*
 * Checks how the browser client reads a site inventory from an in-memory bridge. Missing fields
 * get default values, a refused answer or a foreign protocol version gives an empty inventory, and
 * a field of the wrong type throws. Only a usable inventory leaves a journal line.
 */
#include <gtest/gtest.h>

#include "bridge/bridge_answer.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

class DryRunBrowsersTest : public BridgeClientTest {
  protected:
    BrowserDomainInventory inspect(const nlohmann::json& answer) {
        *answer_ = answer;
        return blockingWait(service_.browsers.inspectBrowserDomains());
    }

    // What the bridge answers the inventory.
    std::shared_ptr<nlohmann::json> answer_ = std::make_shared<nlohmann::json>();
    // The bridge shares answer_ and reads it at call time, so inspect() can change the answer
    // before it asks. The order of the members matters: answer_ must exist before bridge_, and
    // bridge_ before service_.
    std::shared_ptr<InMemoryBridge> bridge_ = InMemoryBridge::answering(
        [answer = answer_](const QStringList&) { return InMemoryReply::answer(*answer); });
    BridgeClients service_{journal_, exclusions_, bridge_};
};

TEST_F(DryRunBrowsersTest, InventoryKeepsTheFirst500ItemsAndTheBridgesOwnFlag) {
    nlohmann::json items = nlohmann::json::array();
    items.push_back("not an object");
    items.push_back(
        {{"domain", "https://first.example"}, {"size_bytes", 12.9}, {"last_used_at_ms", 1700000000000}});
    // With these there are 700 objects after one string. The string is dropped without using up a
    // place, and the first 500 objects are kept.
    for (int index = 1; index < 700; ++index) items.push_back({{"domain", "https://site.example"}});
    const BrowserDomainInventory inventory =
        inspect({{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}, {"items", items}});

    EXPECT_EQ(bridge_->calls(),
              QList<QStringList>{QStringList({"browser-domain-inventory", "--limit", "500"})});
    EXPECT_EQ(inventory.items.size(), 500);
    // The client cuts the list itself here, yet the flag stays false because it only repeats what
    // the bridge said, and this answer has no such field.
    EXPECT_FALSE(inventory.truncated);
    const BrowserDomainItem& first = inventory.items.first();
    EXPECT_EQ(first.browser, "Браузер");
    EXPECT_EQ(first.profile, "Профиль");
    EXPECT_EQ(first.dataType, "Хранилище сайта");
    // 12.9 bytes are cut to 12, not rounded to 13.
    EXPECT_EQ(first.sizeBytes, 12);
    EXPECT_EQ(first.lastUsedAtMs, 1700000000000);
    EXPECT_EQ(inventory.items[1].lastUsedAtMs, std::nullopt);
    EXPECT_EQ(first.exclusionKey(),
              QStringLiteral("Браузер\x1fПрофиль\x1fhttps://first.example\x1fХранилище сайта"));
    EXPECT_EQ(journal(), QStringList{"browser_domains|read_only|500 доменов · core"});
}

TEST_F(DryRunBrowsersTest, UnusableAnswersGiveTheEmptyInventoryWithoutAJournalEntry) {
    for (const nlohmann::json& answer : {nlohmann::json{{"protocol_version", 1}, {"status", "error"}},
                                         nlohmann::json{{"protocol_version", 2}, {"status", "ok"}}}) {
        EXPECT_EQ(inspect(answer), BrowserDomainInventory{});
    }
    EXPECT_TRUE(journal().isEmpty());
}

// A missing field is harmless, as the base answer has none of these, but a present one must have
// the right type. Numbers in quotes are not converted.
TEST_F(DryRunBrowsersTest, AFieldOfTheWrongTypeFailsTheCall) {
    const nlohmann::json base = {{"protocol_version", 1}, {"status", "ok"}};
    for (const char* patch :
         {R"({"truncated": "yes"})", R"({"skipped": "0"})", R"({"source": 1})", R"({"items": {"a": 1}})",
          R"({"items": [{"size_bytes": "10"}]})", R"({"items": [{"domain": 7}]})"}) {
        nlohmann::json answer = base;
        answer.update(nlohmann::json::parse(patch));
        EXPECT_THROW(inspect(answer), MalformedBridgeAnswer) << patch;
    }
}

}  // namespace

// The per-site browser data inventory.
#include "domain/browsers/browser_client.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "domain/journal/journal_details.h"

namespace {

// Sent to the bridge as its limit and applied again to the items it returns.
constexpr int inventoryLimit = 500;

}  // namespace

BrowserClient::BrowserClient(const BridgeRunner& bridge) : bridge_(bridge) {}

QCoro::Task<BrowserDomainInventory> BrowserClient::inspectBrowserDomains() const {
    const QStringList arguments{QStringLiteral("browser-domain-inventory"), QStringLiteral("--limit"),
                                QString::number(inventoryLimit)};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // No journal entry is written in this case.
    if (!answer) co_return BrowserDomainInventory{};

    // Checked for their types only; the inventory keeps none of them but the flag.
    optionalText(*answer, "source");
    optionalReal(*answer, "skipped");
    BrowserDomainInventory inventory{{}, optionalBool(*answer, "truncated", false)};
    const auto items = answer->find("items");
    // An absent or null list means no items, while any other type that is not an array makes the
    // whole answer malformed.
    if (items != answer->end() && !items->is_null()) {
        if (!items->is_array()) throw MalformedBridgeAnswer("items");
        for (const nlohmann::json& entry : *items) {
            // Holds the limit even when the bridge sends more: of 620 objects the first 500 are
            // kept. Entries that are not objects are skipped and do not count towards it.
            if (inventory.items.size() == inventoryLimit) break;
            if (entry.is_object()) inventory.items.append(BrowserDomainItem::fromJson(entry));
        }
    }
    // The journal gets the number of items kept, not the number the bridge sent.
    bridge_.record(QStringLiteral("browser_domains"), QStringLiteral("read_only"),
                   journalDetail(journal_detail::kBrowserDomains,
                                 {{QStringLiteral("{count}"), QString::number(inventory.items.size())},
                                  {QStringLiteral("{source}"), QStringLiteral("core")}}));
    co_return inventory;
}

// Running browsers: which ones run, closing them before a browser cleanup and
// starting them again afterwards.
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "bridge/cleanup_failures.h"
#include "domain/browsers/browser_client.h"

namespace {

// The answer's objects with a browser id, in the bridge's order.
QList<BrowserBusyItem> busyBrowsersOf(const nlohmann::json& answer) {
    QList<BrowserBusyItem> browsers;
    // An answer with no "items" array gives an empty list rather than an error, so the result
    // reads the same as an answer that lists no browsers.
    const auto items = answer.find("items");
    if (items == answer.end() || !items->is_array()) return browsers;
    for (const nlohmann::json& entry : *items) {
        if (!entry.is_object()) continue;
        BrowserBusyItem browser = BrowserBusyItem::fromJson(entry);
        // An entry without an id is dropped, because closing and restarting address a browser by
        // its id alone.
        if (!browser.id.isEmpty()) browsers.append(std::move(browser));
    }
    return browsers;
}

// Works on its own copy of ARGUMENTS and repeats the flag for each id: {"restart-browsers"} with
// ids a and b becomes restart-browsers --item-id a --item-id b.
QStringList withItemIds(QStringList arguments, const QStringList& browserIds) {
    for (const QString& id : browserIds) arguments << QStringLiteral("--item-id") << id;
    return arguments;
}

}  // namespace

QCoro::Task<QList<BrowserBusyItem>> BrowserClient::inspectBusyBrowsers() const {
    const QStringList arguments{QStringLiteral("browser-busy")};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    // No answer also becomes an empty list, so a caller must not read an empty result as proof
    // that nothing runs.
    if (!answer) co_return QList<BrowserBusyItem>{};
    co_return busyBrowsersOf(*answer);
}

QCoro::Task<QList<BrowserBusyItem>> BrowserClient::closeBusyBrowsers(QStringList browserIds) const {
    // Without ids no command is sent; the bridge never sees a close request that names no browser.
    if (browserIds.isEmpty()) co_return QList<BrowserBusyItem>{};
    const QStringList command{QStringLiteral("close-browsers"), QStringLiteral("--force-residual")};
    const ChangingBridgeRequest request{QStringLiteral("browsers:close"), false};
    const nlohmann::json answer = co_await bridge_.runChanging(withItemIds(command, browserIds), request);
    // Only "completed" counts as closed. Any other answer throws, so code awaiting this call does
    // not go on as if the browsers were gone.
    if (!isBridgeAnswer(answer, {"completed"})) {
        throw CodedError(QStringLiteral("invalid_response"),
                         QStringLiteral("Ядро не подтвердило завершение браузеров."));
    }
    co_return busyBrowsersOf(answer);
}

QCoro::Task<QStringList> BrowserClient::restartBrowsers(QStringList browserIds) const {
    if (browserIds.isEmpty()) co_return QStringList{};
    const QStringList command{QStringLiteral("restart-browsers")};
    const ChangingBridgeRequest request{QStringLiteral("browsers:restart"), false};
    const nlohmann::json answer = co_await bridge_.runChanging(withItemIds(command, browserIds), request);
    // Unlike closing, "partial" is accepted here: a browser that did not start again is reported
    // in the returned list, not thrown.
    if (!isBridgeAnswer(answer, {"completed", "partial"})) {
        throw CodedError(QStringLiteral("invalid_response"),
                         QStringLiteral("Ядро не подтвердило повторный запуск браузеров."));
    }
    QStringList failed;
    const auto entries = answer.find("failed");
    // A missing "failed" array means no failures to report; entries that are not strings are
    // skipped.
    if (entries != answer.end() && entries->is_array()) {
        for (const nlohmann::json& entry : *entries) {
            if (entry.is_string()) failed.append(QString::fromStdString(entry.get<std::string>()));
        }
    }
    co_return failed;
}

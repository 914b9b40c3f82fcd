/*
 * Reads one running browser from a bridge JSON object; a missing name keeps the default already
 * set by the struct's initializer.
 */
#include "domain/browsers/browser_busy_item.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

BrowserBusyItem BrowserBusyItem::fromJson(const nlohmann::json& item) {
    BrowserBusyItem browser;
    browser.id = optionalText(item, "id").value_or(QString());
    browser.name = optionalText(item, "name").value_or(browser.name);
    browser.processCount = optionalNumberAsInteger(item, "process_count").value_or(0);
    return browser;
}

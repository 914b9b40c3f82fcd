/*
 * Answers questions about cleanup rules from one fixed table. The kind and permanence queries
 * share a linear search by exact rule id and fall back to a default when the id is absent, while
 * the query by kind walks the table itself. The table is built on first use and is never changed
 * afterwards, so pointers into it stay valid.
 */
#include "domain/cleanup/cleanup_rule_facts.h"

#include <algorithm>

namespace {

const CleanupRuleFacts* factsOf(const QString& ruleId) {
    const auto& catalog = cleanupRuleCatalog();
    const auto found = std::find_if(catalog.begin(), catalog.end(), [&ruleId](const CleanupRuleFacts& facts) {
        return facts.ruleId == ruleId;
    });
    // Null means the id is not in the catalog, so a caller must test for it before reading a
    // field.
    return found == catalog.end() ? nullptr : &*found;
}

}  // namespace

const QList<CleanupRuleFacts>& cleanupRuleCatalog() {
    // Row order shows outside: cleanupRuleIdsOfKind(cache) gives macos_user_cache,
    // macos_xcode_cache, macos_system_cache.
    static const QList<CleanupRuleFacts> catalog{
        {QStringLiteral("browser_cache"), CleanupRuleKind::browser, false},
        {QStringLiteral("browser_cookies"), CleanupRuleKind::browser, false},
        {QStringLiteral("browser_history"), CleanupRuleKind::browser, false},
        {QStringLiteral("browser_sessions"), CleanupRuleKind::browser, false},
        {QStringLiteral("macos_user_cache"), CleanupRuleKind::cache, false},
        {QStringLiteral("macos_xcode_cache"), CleanupRuleKind::cache, false},
        {QStringLiteral("macos_user_logs"), CleanupRuleKind::log, false},
        {QStringLiteral("user_temp"), CleanupRuleKind::temporary, true},
        {QStringLiteral("macos_system_cache"), CleanupRuleKind::cache, true},
        {QStringLiteral("macos_system_logs"), CleanupRuleKind::log, true},
        {QStringLiteral("user_duplicates"), CleanupRuleKind::duplicates, false},
        {QStringLiteral("downloads_large_files"), CleanupRuleKind::large_files, false},
        {QStringLiteral("downloads_large_files_network"), CleanupRuleKind::large_files, false},
    };
    return catalog;
}

CleanupRuleKind cleanupRuleKind(const QString& ruleId) {
    const CleanupRuleFacts* facts = factsOf(ruleId);
    return facts == nullptr ? CleanupRuleKind::unknown : facts->kind;
}

bool cleanupRuleDeletesPermanently(const QString& ruleId) {
    const CleanupRuleFacts* facts = factsOf(ruleId);
    // An id without a row answers false, so a new rule that deletes outright needs a row set to
    // true.
    return facts != nullptr && facts->deletesPermanently;
}

QStringList cleanupRuleIdsOfKind(CleanupRuleKind kind) {
    QStringList ids;
    for (const CleanupRuleFacts& facts : cleanupRuleCatalog()) {
        if (facts.kind == kind) ids.append(facts.ruleId);
    }
    return ids;
}

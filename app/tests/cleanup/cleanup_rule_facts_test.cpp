/*
 * Checks which cleanup rules the catalog places in the browser and large-file kinds and which it
 * marks for permanent deletion, comparing ordered lists so that a change of catalog order fails as
 * well.
 */
#include "domain/cleanup/cleanup_rule_facts.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

TEST(CleanupRuleFacts, KindsAndThePermanentOnlyRulesComeFromTheCatalog) {
    EXPECT_EQ(cleanupRuleIdsOfKind(CleanupRuleKind::browser),
              (QStringList{"browser_cache", "browser_cookies", "browser_history", "browser_sessions"}));
    EXPECT_EQ(cleanupRuleIdsOfKind(CleanupRuleKind::large_files),
              (QStringList{"downloads_large_files", "downloads_large_files_network"}));
    QStringList permanent;
    // Asking about each catalog entry catches a further rule that turns permanent, which looking
    // up the three expected ids would miss.
    for (const CleanupRuleFacts& facts : cleanupRuleCatalog()) {
        if (cleanupRuleDeletesPermanently(facts.ruleId)) permanent.append(facts.ruleId);
    }
    EXPECT_EQ(permanent, (QStringList{"user_temp", "macos_system_cache", "macos_system_logs"}));
    // A rule the application does not know has no kind and keeps the Trash.
    EXPECT_EQ(cleanupRuleKind(QStringLiteral("browser_domain")), CleanupRuleKind::unknown);
    EXPECT_FALSE(cleanupRuleDeletesPermanently(QStringLiteral("browser_domain")));
}

}  // namespace

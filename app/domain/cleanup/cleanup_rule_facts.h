#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a cleanup rule of the bridge cleans.
enum class CleanupRuleKind { temporary, cache, log, browser, duplicates, large_files, unknown };

// What the application knows of one bridge rule. Behaviour hangs on these
// facts; the rule id only names the rule in requests.
struct CleanupRuleFacts {
    QString ruleId;
    CleanupRuleKind kind;
    // Temporary and system folders: what is removed there cannot go to the Trash.
    bool deletesPermanently;
};

// The rules the application asks for, in the order the pages show them.
const QList<CleanupRuleFacts>& cleanupRuleCatalog();

// The kind of a rule; unknown for an id the catalog does not hold.
CleanupRuleKind cleanupRuleKind(const QString& ruleId);

bool cleanupRuleDeletesPermanently(const QString& ruleId);

// The ids of the rules of one kind, in catalog order.
QStringList cleanupRuleIdsOfKind(CleanupRuleKind kind);

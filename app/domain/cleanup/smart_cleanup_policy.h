#pragma once

#include <QString>

// Whether smart cleanup recommends a cleanup rule, and the one sentence it shows
// under the rule's category.
struct SmartCleanupAdvice {
    bool recommended;
    QString note;
};

// Every rule id gets an answer; ids are compared exactly. Rules that share a
// note share one record.
const SmartCleanupAdvice& smartCleanupAdvice(const QString& ruleId);

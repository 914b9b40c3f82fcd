/*
 * Checks which cleanup rules are recommended, with the note shown for each, and how sizes are
 * totalled over several plans. The accounting takes the plans and a function that says whether an
 * item is selected, and uses the advice for each rule to split the bytes into recommended and
 * optional.
 */
#include "domain/cleanup/smart_cleanup_policy.h"

#include <gtest/gtest.h>

#include "domain/cleanup/smart_cleanup_accounting.h"
#include "qt_printers.h"

namespace {

// Item identifiers are the rule name and a counter from 1, so they stay unique across plans of
// different rules even when the paths are the same.
CleanupPlanResult planOf(const QString& ruleId, const QList<std::pair<QString, qint64>>& paths) {
    CleanupPlanResult plan;
    plan.ruleId = ruleId;
    plan.source = QStringLiteral("core");
    int number = 0;
    for (const auto& [path, size] : paths) {
        CleanupPlanItemResult item;
        item.id = ruleId + QString::number(++number);
        item.path = path;
        item.sizeBytes = size;
        plan.items.append(item);
    }
    return plan;
}

const SmartCleanupSelectionTest nothingSelected = [](const QString&, const QString&) { return false; };

}  // namespace

TEST(SmartCleanupAdvice, RecommendsOnlyWhatComesBackByItself) {
    const QString rebuilt = QStringLiteral("Кэш будет создан заново при необходимости.");
    const QString fallback = QStringLiteral("Проверьте состав категории перед включением.");
    // The last rows fall back to "not recommended": a rule without a note of its own, an empty
    // name and a name in different case. Lookup is therefore case-sensitive, and an unknown rule
    // is never preselected.
    const struct {
        const char* ruleId;
        bool recommended;
        QString note;
    } cases[] = {
        {"browser_cache", true, QStringLiteral("Веб-страницы при следующем открытии загрузятся заново.")},
        {"macos_user_cache", true, rebuilt},
        {"macos_xcode_cache", true, rebuilt},
        {"user_temp", true,
         QStringLiteral(
             "В Windows файлы моложе 7 дней исключены. Работающие и изменившиеся файлы будут пропущены.")},
        {"browser_cookies", false, QStringLiteral("Возможен выход из учётных записей на сайтах.")},
        {"browser_sessions", false,
         QStringLiteral("Восстановить прежние вкладки после закрытия браузера может быть невозможно.")},
        {"macos_user_logs", false, QStringLiteral("Журналы могут понадобиться для диагностики неполадок.")},
        {"macos_system_cache", false, fallback},
        {"", false, fallback},
        {"Browser_Cache", false, fallback},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.ruleId);
        const SmartCleanupAdvice& advice = smartCleanupAdvice(QString::fromLatin1(expected.ruleId));
        EXPECT_EQ(advice.recommended, expected.recommended);
        EXPECT_EQ(advice.note, expected.note);
    }
    // Compares addresses: both cache rules share one stored advice object.
    EXPECT_EQ(&smartCleanupAdvice("linux_user_cache"), &smartCleanupAdvice("macos_xcode_cache"));
}

TEST(SmartCleanupAccounting, CountsAPathOnceWithItsLargestSize) {
    EXPECT_EQ(SmartCleanupAccounting::fromPlans({}, nothingSelected), SmartCleanupAccounting{});

    const QString shared = QStringLiteral("/home/u/Library/Caches/Google");
    // The shared path appears with 100 bytes under a recommended rule and 300 under an optional
    // one. It counts as recommended at the larger size, so the totals are 300 and 50. The item
    // with the empty path and 999 bytes is ignored.
    const QList<CleanupPlanResult> plans{planOf("browser_cache", {{shared, 100}, {"", 999}}),
                                         planOf("macos_user_logs", {{shared, 300}, {"/home/u/log", 50}})};
    const SmartCleanupAccounting nothing = SmartCleanupAccounting::fromPlans(plans, nothingSelected);
    EXPECT_EQ(nothing.recommendedBytes, 300);
    EXPECT_EQ(nothing.optionalBytes, 50);
    EXPECT_EQ(nothing.selectedBytes, 0);

    // Selected in one of its two plans: selected once.
    const SmartCleanupAccounting oneSide = SmartCleanupAccounting::fromPlans(
        plans,
        [](const QString& ruleId, const QString&) { return ruleId == QLatin1String("macos_user_logs"); });
    // The shared path and the log file: 300 + 50 = 350 bytes.
    EXPECT_EQ(oneSide.selectedCount, 2);
    EXPECT_EQ(oneSide.selectedBytes, 350);

    // A selected item of an optional plan counts in the optional and the selected bytes.
    const SmartCleanupAccounting optional = SmartCleanupAccounting::fromPlans(
        {planOf("browser_history", {{"/h", 70}})}, [](const QString&, const QString&) { return true; });
    EXPECT_EQ(optional, (SmartCleanupAccounting{0, 70, 70, 1}));
}

TEST(SmartCleanupAccounting, ComparesPathsExactly) {
    // Case and a trailing slash make different paths, so nothing is merged: 10 + 20 + 40 = 70
    // bytes in 3 items.
    const QList<CleanupPlanResult> plans{
        planOf("user_temp", {{"/tmp/A", 10}, {"/tmp/a", 20}, {"/tmp/a/", 40}})};
    const SmartCleanupAccounting totals =
        SmartCleanupAccounting::fromPlans(plans, [](const QString&, const QString&) { return true; });
    EXPECT_EQ(totals, (SmartCleanupAccounting{70, 0, 70, 3}));
}

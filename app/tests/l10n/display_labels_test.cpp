/*
 * Checks how raw paths and status words become the texts a person reads, and how the platform
 * profile names its cleanup rules. Paths and words run as table rows through plain functions that
 * take and return one string; the profile is asked directly. The rows also fix what happens to
 * unknown words and to differences in case or spacing.
 */
#include "l10n/display_labels.h"

#include <gtest/gtest.h>

#include "platform/platform_profile.h"

namespace {

// One row for any label function of this signature, so functions with different rules can share a
// table.
struct LabelCase {
    QString (*function)(const QString&);
    const char* input;
    const char* expected;
};

TEST(DisplayLabels, PathsAndStatusWords) {
    // The functions do not match alike. Health words are trimmed, so "  OK " is found, but " yes"
    // comes back unchanged as an operational status, and startup sources depend on case. Unknown
    // words are mostly returned as given; localizedSource gives its general label instead, even
    // for an empty name.
    const LabelCase cases[] = {
        {displayPath, "\\\\?\\UNC\\server\\share\\file", "\\\\server\\share\\file"},
        {displayPath, "\\\\?\\C:\\Users\\file", "C:\\Users\\file"},
        {displayPath, "\\??\\C:\\file", "C:\\file"},
        {displayPath, "/Users/anna/file", "/Users/anna/file"},
        {displayFileName, "/Users/anna/report.pdf", "report.pdf"},
        {displayFileName, "\\\\?\\C:\\Users\\report.pdf", "report.pdf"},
        {displayFileName, "/Users/anna/", ""},
        {displayFileName, "report.pdf", "report.pdf"},
        {localizedRisk, "HIGH", "Высокий"},
        {localizedRisk, "unknown", "Не измерено"},
        {localizedRisk, "Severe", "Severe"},
        {localizedStartupSource, "User LaunchAgents", "Агенты пользователя"},
        {localizedStartupSource, "user launchagents", "user launchagents"},
        {localizedStartupSource, "XDG Autostart", "Автозагрузка пользователя (XDG)"},
        {localizedSource, "CORE", "Нативный модуль"},
        {localizedSource, "secure_helper", "Защищённый модуль"},
        {localizedSource, "allowlisted_core", "Проверенный системный план"},
        {localizedSource, "something", "Системные данные"},
        {localizedSource, "", "Системные данные"},
        {localizedHealthStatus, "  OK ", "Исправен"},
        {localizedHealthStatus, "Not Supported", "Недоступно"},
        {localizedHealthStatus, "failed", "Обнаружена неисправность"},
        {localizedHealthStatus, "degraded", "degraded"},
        {localizedOperationalStatus, "Yes", "Подключён"},
        {localizedOperationalStatus, "offline", "Не в сети"},
        {localizedOperationalStatus, " yes", " yes"},
    };
    for (const LabelCase& row : cases) {
        EXPECT_EQ(row.function(QString::fromUtf8(row.input)), QString::fromUtf8(row.expected)) << row.input;
    }
}

TEST(DisplayLabels, DiskHealthProblems) {
    // Case and outer spaces do not matter. The list is separate from the labels: "degraded" has no
    // label of its own above, yet it counts as a problem.
    for (const char* status :
         {"warning", " Degraded ", "PREDICTIVE FAILURE", "critical", "unhealthy", "failed"}) {
        EXPECT_TRUE(diskHealthReportsProblem(status)) << status;
    }
    // An unknown or empty status raises no alarm, and "predictive" without "failure" is not
    // enough.
    for (const char* status : {"ok", "verified", "unknown", "", "predictive"}) {
        EXPECT_FALSE(diskHealthReportsProblem(status)) << status;
    }
}

TEST(PlatformProfile, CategoriesAndRuleLabels) {
    EXPECT_EQ(PlatformProfile::cleanupRuleLabel("user_temp"), "Временные файлы macOS");
    // A rule without a label here gets the general text, not its raw name.
    EXPECT_EQ(PlatformProfile::cleanupRuleLabel("browser_cache"), "Системные данные");
    auto categories = PlatformProfile::cleanupCategories();
    // Stops the test on a wrong count, since first() and last() need a list that is not empty.
    ASSERT_EQ(categories.size(), 6);
    EXPECT_EQ(categories.first(), std::make_pair(QString("Пользовательский кэш"), true));
    EXPECT_EQ(categories.last(), std::make_pair(QString("Системные журналы"), false));
    // Each caller gets its own copy.
    categories.first().second = false;
    EXPECT_TRUE(PlatformProfile::cleanupCategories().first().second);
    EXPECT_EQ(PlatformProfile::cleanupCategoryRules().at(1),
              std::make_pair(QString("Кэш Xcode и симуляторов"), QString("macos_xcode_cache")));
}

}  // namespace

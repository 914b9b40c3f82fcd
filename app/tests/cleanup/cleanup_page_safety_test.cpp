/*
 * Checks two limits on what a cleanup run may delete: data that cannot safely go through the
 * Trash, and plans that came back cut short. Each test scripts the bridge's answers, lets
 * startPage do the scan, then awaits showPreview, which opens the confirmation and carries out the
 * run. The evidence is the bridge's record of calls, read from the point where the preview began,
 * together with the dialogs the fixture captured.
 */
#include <gtest/gtest.h>

#include "bridge_answers.h"
#include "cleanup_page_fixture.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "ui/components/app_text.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/cleanup/cleanup_page.h"

namespace {

using nlohmann::json;
using namespace bridge_answers;

using CleanupPageSafetyTest = CleanupPageFixture;

// user_temp, macos_system_cache and macos_system_logs hold system temporary data
// that the Trash cannot take back safely: they are always deleted outright.
TEST_F(CleanupPageSafetyTest, PermanentRulesAreDeletedOutrightThoughTheTrashWasChosen) {
    startPage(cleanupBridge([](const QString& rule, qint64) {
        // The pair holds the items of the page and whether another page follows; false ends the
        // plan after one fetch.
        if (rule == "user_temp") return std::pair{json{planItem(1, 500)}, false};
        if (rule == "macos_user_cache") return std::pair{json{planItem(2, 400)}, false};
        return std::pair{json::array(), false};
    }));
    ASSERT_EQ(page_->session().selectedItems().size(), 2);
    // The neutral wording is needed because the two ticked items meet different ends; a selection
    // bound wholly for the Trash is labelled "В Корзину".
    EXPECT_EQ(page_->session().selectionActionLabel(), "Очистить выбранное");
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->session().selectedPlans()));

    QStringList destinations;
    for (const QStringList& call : bridge_->calls().mid(before)) {
        if (call.first() == "execute-cleanup") {
            destinations.append(option(call, "--rule") + ' ' + option(call, "--destination"));
        }
    }
    // Sorting leaves the order of the two rules out of the check: what matters is the destination
    // each one was given.
    destinations.sort();
    EXPECT_EQ(destinations, QStringList({"macos_user_cache trash", "user_temp permanent"}));
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_TRUE(dialogs_.at(0).texts.contains(
        "Системные временные данные из утверждённого списка будут удалены без возможности "
        "восстановления. Остальные выбранные пользовательские данные останутся восстановимыми в "
        "Корзине."))
        << dialogs_.at(0).texts.join('|').toStdString();
}

// A truncated plan is incomplete, so its two items give the category row a count and nothing more.
// They must stay out of the table, the selection and the run.
TEST_F(CleanupPageSafetyTest, ATruncatedPlanShowsItsCountOnlyAndIsNeverListedTickedOrExecuted) {
    startPage(InMemoryBridge::answering([](const QStringList& arguments) {
        if (arguments.value(0) == "cleanup-plan") {
            json page = planPage(arguments, option(arguments, "--rule") == "macos_user_cache"
                                                ? json{planItem(1, 300), planItem(2, 200)}
                                                : json::array());
            page["truncated"] = option(arguments, "--rule") == "macos_user_cache";
            return InMemoryReply::answer(page);
        }
        if (arguments.value(0) == "execute-cleanup") return InMemoryReply::answer(execution(arguments, 1));
        return InMemoryReply::error("not_implemented");
    }));
    ASSERT_TRUE(page_->state().plans.contains("macos_user_cache"));
    // The rows are updated in place: one row per category.
    const QList<QWidget*> rows = page_->findChildren<QWidget*>("categoryRow:macos_user_cache");
    ASSERT_EQ(rows.size(), 1);
    QStringList rowTexts;
    for (const AppText* text : rows.first()->findChildren<AppText*>()) rowTexts.append(text->displayedText());
    EXPECT_TRUE(rowTexts.join('|').contains("2 объекта")) << rowTexts.join('|').toStdString();

    EXPECT_TRUE(page_->session().availableItems().isEmpty());
    EXPECT_TRUE(page_->session().selectedItems().isEmpty());
    // Ticking everything is the broadest way to select, so an empty result here shows that the
    // items cannot be reached through the table's own ticks.
    page_->session().toggleAllItems(true);
    EXPECT_TRUE(page_->session().selectedItems().isEmpty());
    const auto* list = page_->findChild<RecordList*>("cleanupItems");
    EXPECT_TRUE(list == nullptr || list->records().isEmpty());

    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    EXPECT_TRUE(bridge_->callsOf("execute-cleanup").isEmpty());
    EXPECT_TRUE(callsAfter(before).isEmpty());
}

}  // namespace

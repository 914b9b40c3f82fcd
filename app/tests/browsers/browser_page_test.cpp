/*
 * Drives the browsers page against a scripted bridge and checks the commands it sends, the dialogs
 * and messages it shows and the state it ends in. A fixture test first fills script_ with the
 * answers, calls startPage() to run the first scan, queues prompt answers, and then runs a page or
 * session coroutine through finish(). Where calls made by the cleanup matter, the test notes how
 * many were recorded before it, so the scan's own calls are not counted. The plain TEST cases need
 * no bridge: they build a state or a result by hand and check the texts, sorting and plan source
 * derived from it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QToolButton>

#include "browser_page_fixture.h"
#include "domain/settings/exclusion_service.h"
#include "inside_scroll_area.h"
#include "l10n/app_locale_scope.h"
#include "qt_printers.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/record_list.h"
#include "ui/components/source_badge.h"
#include "ui/components/tick_box.h"
#include "ui/components/z_card.h"
#include "ui/pages/browsers/browser_domain_view.h"
#include "ui/pages/browsers/browser_prompts.h"

namespace {

using nlohmann::json;

// The inner braces hold pairs that begin with a string, which nlohmann::json turns into an object;
// json::array makes the outer level a list with that one object in it.
const json kRunningChrome =
    json::array({{{"id", "chrome"}, {"name", "Google Chrome"}, {"process_count", 3}}});

class BrowserPageTest : public BrowserPageFixture {};

// Covers a whole run over two categories, one of them two pages long. The later page of cookies
// (offset 5000) is cleaned before offset 0: cleaning the first page first would move the remaining
// items to lower offsets, and a plan at 5000 would then miss them. The browsers are closed once
// before the first plan and restarted once after the last page, not once per category.
TEST_F(BrowserPageTest, CategoriesArePlannedAgainLastPageFirstAndBrowsersRestartOnce) {
    script_->scanned["browser_cache"] = {json::array({chromeItem(1)})};
    // The outer list holds pages and each json::array is one page, so the cookies come as two
    // items at offset 0 and one more at offset 5000.
    script_->scanned["browser_cookies"] = {json::array({chromeItem(2), chromeItem(3)}),
                                           json::array({chromeItem(4)})};
    script_->running = kRunningChrome;
    startPage();
    // Index 1 is the cookies category, as the plans expected below show. The cache is cleaned
    // without being ticked here, so it is already selected after the scan.
    page_->session().setTick(1, true);
    // Answers must be queued before the run starts; there is one for each of the three dialogs
    // counted below.
    prompts_.answers = {true, true, true};
    const qsizetype first = bridge_->calls().size();
    finish(page_->cleanSelected());

    const QStringList calls = callsAfter(first);
    ASSERT_GE(calls.size(), 9);
    // Each page is planned again right before it is executed, so every execute-cleanup follows its
    // own fresh plan.
    EXPECT_EQ(calls.mid(0, 9),
              QStringList({"browser-busy", "close-browsers", "cleanup-plan browser_cache 0",
                           "execute-cleanup", "cleanup-plan browser_cookies 5000", "execute-cleanup",
                           "cleanup-plan browser_cookies 0", "execute-cleanup", "restart-browsers"}));
    // Then the page scans again, so what it shows follows the cleanup.
    QStringList rescan = calls.mid(9);
    // The order of the rescan's calls is not part of what is checked, so both sides are compared
    // sorted. The two categories that were not cleaned are planned again as well.
    rescan.sort();
    EXPECT_EQ(rescan, QStringList({"browser-domain-inventory", "cleanup-plan browser_cache 0",
                                   "cleanup-plan browser_cookies 0", "cleanup-plan browser_cookies 5000",
                                   "cleanup-plan browser_history 0", "cleanup-plan browser_sessions 0"}));
    // One page of cache and two of cookies make three, and all of them must be counted as done.
    EXPECT_EQ(page_->state().totalPages, 3);
    EXPECT_EQ(page_->state().pagesDone, 3);
    ASSERT_EQ(prompts_.dialogs.size(), 3);
    EXPECT_EQ(prompts_.dialogs.at(0).title, QString("Очистить данные браузеров?"));
    // Each scripted item weighs 100 bytes, so the four items of both categories give 400 B. The
    // total comes first, followed by a line for each category.
    EXPECT_TRUE(prompts_.dialogs.at(0).text.contains("4 объекта · 400 Б\n• Интернет-кэш: 1 объект"));
    EXPECT_EQ(prompts_.dialogs.at(2).title, QString("Браузеры очищены"));
    EXPECT_EQ(prompts_.dialogs.at(2).text,
              QString("4 объекта (400 Б) перемещено в Корзину. Пропущено: 0. Ошибок: 0."));
    EXPECT_FALSE(page_->state().busy);
    EXPECT_EQ(page_->state().planSource(), QString("core"));
}

// After a cleanup the page shows what is left: no offer for caches already
// gone, the browsers that still hold data, and the badge of the system's data.
TEST_F(BrowserPageTest, AfterACleanupThePageShowsWhatIsLeft) {
    script_->scanned["browser_cache"] = {json::array({chromeItem(1), chromeItem(2)})};
    script_->scanned["browser_cookies"] = {json::array({chromeItem(3)})};
    // The rescan finds the cache empty, while the cookies keep their one item.
    script_->afterCleanup["browser_cache"] = {json::array()};
    startPage();
    auto* clean = page_->findChild<ActionButton*>("cleanButton");
    EXPECT_TRUE(clean->isEnabled());
    // No browser is running in this script, so two answers are enough, against three in the test
    // with Chrome open.
    prompts_.answers = {true, true};
    finish(page_->cleanSelected());
    waitUntilIdle();

    // The cookies still hold an item, but their category is not ticked, so nothing is selected:
    // the total is 0 and the button is disabled.
    EXPECT_FALSE(clean->isEnabled());
    EXPECT_EQ(page_->state().selectedTotalBytes(), 0);
    // Chrome stays in the list because of the remaining cookie item, which gives the count of 1.
    EXPECT_EQ(page_->findChild<ZCard*>("browsersCard")
                  ->findChild<QWidget*>("zCardHeader")
                  ->findChild<AppText*>()
                  ->displayedText(),
              QString("Браузеры (1)"));
    const QString badge = page_->findChild<SourceBadge*>()->displayedText();
    EXPECT_TRUE(badge.startsWith("СИСТЕМНЫЕ ДАННЫЕ")) << badge.toStdString();
}

// The scan finds three items, but the plan made during the cleanup has only item 2 left. The
// result therefore reports 1 moved (100 B) and 3 - 1 = 2 skipped, under a title for a partial
// cleanup, with no errors counted.
TEST_F(BrowserPageTest, ItemsGoneSinceTheScanAreCountedSkipped) {
    script_->scanned["browser_cache"] = {json::array({chromeItem(1), chromeItem(2), chromeItem(3)})};
    script_->fresh["browser_cache"] = {json::array({chromeItem(2)})};
    startPage();
    prompts_.answers = {true, true};
    finish(page_->cleanSelected());

    ASSERT_EQ(prompts_.dialogs.size(), 2);
    EXPECT_EQ(prompts_.dialogs.at(1).title, QString("Очистка завершена частично"));
    EXPECT_EQ(prompts_.dialogs.at(1).text,
              QString("1 объект (100 Б) перемещён в Корзину. Пропущено: 2. Ошибок: 0."));
    EXPECT_EQ(bridge_->callsOf("execute-cleanup").size(), 1);
}

// The results count objects in the reader's language and units, in the
// singular for one; Russian in the form for the count's last digits.
TEST(BrowserPrompts, ResultsFollowTheLanguage) {
    // The category text and the site text round sizes differently: 21 objects make 2100 bytes,
    // shown as 2 KB in the first and 2.1 KB in the second. In Russian, 21 takes the singular form
    // because its last digit is 1, while English uses the plural.
    const struct {
        qint64 moved;
        const char* language;
        const char* category;
        const char* site;
    } cases[] = {
        {1, "Русский", "1 объект (100 Б) перемещён в Корзину. Пропущено: 0. Ошибок: 0.",
         "1 объект · 100 Б. Пропущено: 0. Ошибок: 0."},
        {2, "Русский", "2 объекта (200 Б) перемещено в Корзину. Пропущено: 0. Ошибок: 0.",
         "2 объекта · 200 Б. Пропущено: 0. Ошибок: 0."},
        {5, "Русский", "5 объектов (500 Б) перемещено в Корзину. Пропущено: 0. Ошибок: 0.",
         "5 объектов · 500 Б. Пропущено: 0. Ошибок: 0."},
        {21, "Русский", "21 объект (2 КБ) перемещён в Корзину. Пропущено: 0. Ошибок: 0.",
         "21 объект · 2.1 КБ. Пропущено: 0. Ошибок: 0."},
        {1, "English", "1 object (100 B) moved to the Trash. Skipped: 0. Errors: 0.",
         "1 object · 100 B. Skipped: 0. Errors: 0."},
        {2, "English", "2 objects (200 B) moved to the Trash. Skipped: 0. Errors: 0.",
         "2 objects · 200 B. Skipped: 0. Errors: 0."},
        {5, "English", "5 objects (500 B) moved to the Trash. Skipped: 0. Errors: 0.",
         "5 objects · 500 B. Skipped: 0. Errors: 0."},
        {21, "English", "21 objects (2 KB) moved to the Trash. Skipped: 0. Errors: 0.",
         "21 objects · 2.1 KB. Skipped: 0. Errors: 0."},
    };
    for (const auto& [moved, language, category, site] : cases) {
        SCOPED_TRACE(std::to_string(moved) + ' ' + language);
        QWidget root;
        // The language is tied to root, and shownIn(&root) resolves the text there. A new root for
        // each case keeps one language from carrying over into the next.
        new AppLocaleScope(&root, QString::fromUtf8(language));
        const BrowserCleanupTally tally{moved, moved * 100};
        CleanupExecutionResult result;
        result.moved = moved;
        result.movedBytes = moved * 100;
        EXPECT_EQ(browser_prompts::categoryResult(tally, false).text.shownIn(&root),
                  QString::fromUtf8(category));
        EXPECT_EQ(browser_prompts::domainResult(result).text.shownIn(&root), QString::fromUtf8(site));
    }
}

// The counts under a running cleanup agree with their totals in the reader's
// language.
TEST(BrowserPrompts, RunningCountsFollowTheLanguage) {
    // The noun follows the total and not the number done, which stays 1 in every case. Russian
    // therefore has the singular genitive for totals 1 and 21 and the plural genitive for 2.
    const struct {
        int total;
        const char* language;
        const char* counts;
    } cases[] = {
        {1, "Русский", "1 из 1 категории · 1 из 1 объекта · 100 Б освобождено"},
        {2, "Русский", "1 из 2 категорий · 1 из 2 объектов · 200 Б освобождено"},
        {21, "Русский", "1 из 21 категории · 1 из 21 объекта · 2 КБ освобождено"},
        {1, "English", "1 of 1 category · 1 of 1 object · 100 B freed"},
        {2, "English", "1 of 2 categories · 1 of 2 objects · 200 B freed"},
        {5, "English", "1 of 5 categories · 1 of 5 objects · 500 B freed"},
        {21, "English", "1 of 21 categories · 1 of 21 objects · 2 KB freed"},
    };
    for (const auto& [total, language, counts] : cases) {
        SCOPED_TRACE(std::to_string(total) + ' ' + language);
        QWidget root;
        new AppLocaleScope(&root, QString::fromUtf8(language));
        BrowserPageState state;
        state.pagesDone = 1;
        state.totalPages = total;
        state.processedItems = 1;
        state.totalItems = total;
        state.movedBytes = total * 100;
        EXPECT_EQ(browser_prompts::runningCounts(state).shownIn(&root), QString::fromUtf8(counts));
    }
}

// The plan for the first page now holds item 9, which the scan never showed. The second page is
// unchanged and goes first, so it is executed; then the first page is planned, the new item is
// found and the run stops without touching that page.
TEST_F(BrowserPageTest, UnseenItemStopsTheRunBeforeThatPage) {
    script_->scanned["browser_cache"] = {json::array({chromeItem(1)}), json::array({chromeItem(2)})};
    script_->fresh["browser_cache"] = {json::array({chromeItem(1), chromeItem(9)}),
                                       json::array({chromeItem(2)})};
    script_->running = kRunningChrome;
    startPage();
    prompts_.answers = {true, true, true};
    finish(page_->cleanSelected());

    // The second page was executed before the first showed the change.
    EXPECT_EQ(bridge_->callsOf("execute-cleanup").size(), 1);
    // Browsers closed for the run are started again even when it ends in a failure.
    EXPECT_EQ(bridge_->callsOf("restart-browsers").size(), 1);
    ASSERT_EQ(prompts_.dialogs.size(), 3);
    EXPECT_EQ(prompts_.dialogs.at(2).title, QString("Не удалось завершить очистку"));
    EXPECT_EQ(prompts_.dialogs.at(2).text,
              QString("Состав файлов изменился при постраничном поиске. Повторите проверку."));
    EXPECT_FALSE(page_->state().busy);
    EXPECT_FALSE(page_->state().cleaning);
}

// Puts a hand-made plan into a copy of the page's state and shows it, without a bridge call. The
// plan has an item, yet being truncated it is left out of selectedPlans(), so the clean button has
// nothing to act on and stays disabled.
TEST_F(BrowserPageTest, TruncatedPlanAloneCannotBeCleaned) {
    startPage();
    BrowserPageState state = page_->state();
    CleanupPlanResult truncated;
    truncated.ruleId = "browser_cache";
    truncated.source = "core";
    truncated.items.append(
        CleanupPlanItemResult{QString(64, 'a'), "/x/Google/Chrome/a", {}, {}, "1 Б", 1, "move"});
    truncated.truncated = true;
    state.plansByRule["browser_cache"] = truncated;
    page_->showState(state);
    EXPECT_TRUE(page_->state().selectedPlans().isEmpty());
    EXPECT_FALSE(page_->findChild<QWidget*>("cleanButton")->isEnabled());
}

// Chrome has three objects and Firefox two. Index 2 is chosen under Chrome and then the browser
// changes: the state keeps 2, while the list and the details use the last row that exists, min(2,
// 2 - 1) = 1, which is profile b.
TEST_F(BrowserPageTest, AnotherBrowserKeepsTheObjectIndexClamped) {
    script_->scanned["browser_cache"] = {
        json::array({chromeItem(1), chromeItem(2), chromeItem(3),
                     bridge_answers::planItem(4, 10, "/u/Library/Caches/Firefox/Profiles/a"),
                     bridge_answers::planItem(5, 10, "/u/Library/Caches/Firefox/Profiles/b")})};
    startPage();
    page_->session().selectObject(2);
    page_->session().selectBrowser(1);
    EXPECT_EQ(page_->state().selectedObject, 2);
    auto* found = page_->findChild<RecordList*>("foundList");
    ASSERT_EQ(found->records().size(), 2);
    EXPECT_EQ(found->selectedRow(), 1);
    EXPECT_EQ(page_->findChild<AppText*>("detailPath")->text(),
              QString("/u/Library/Caches/Firefox/Profiles/b"));
}

// At 979 pixels the browsers card lies inside a scroll area; at 980 the same widget has moved out
// of it and is limited to 220 pixels. Both sides are checked on one pointer, so the page must
// rearrange the card rather than build a new one.
TEST_F(BrowserPageTest, WidthsOnEitherSideOfTheBreakpointDiffer) {
    startPage(false, 979);
    auto* browsers = page_->findChild<ZCard*>("browsersCard");
    EXPECT_TRUE(insideScrollArea(browsers));
    page_->resize(980, 800);
    EXPECT_EQ(browsers->maximumWidth(), 220);
    EXPECT_FALSE(insideScrollArea(browsers));
}

TEST_F(BrowserPageTest, ExcludedPathIsSavedAndRescanned) {
    script_->scanned["browser_cache"] = {json::array({chromeItem(1)})};
    startPage();
    // Counted after the first scan, so the exact increase of one shows that excluding a path
    // causes a single rescan.
    const qsizetype inventories = bridge_->callsOf("browser-domain-inventory").size();
    finish(page_->session().excludePath(page_->state().browserItems().first().path));
    EXPECT_EQ(bridge_->callsOf("browser-domain-inventory").size(), inventories + 1);
    EXPECT_EQ(blockingWait(exclusions_.load()).size(), 1);
}

// --- The per-site view -----------------------------------------------------

TEST(BrowserDomainRowsTest, SortKeysOrderTheRows) {
    // Size sorts largest first (9, 5, 1). Date sorts latest first (300, 100), with the row that
    // has no date at the end. Domain ignores case: a plain character comparison would put
    // "Zeta.example" before "alpha.example".
    BrowserPageState state;
    state.inventory = BrowserDomainInventory{{{"b", "p", "b.example", "t", 5, std::nullopt},
                                              {"b", "p", "Zeta.example", "t", 1, 100},
                                              {"b", "p", "alpha.example", "t", 9, 300}},
                                             false};
    const auto domains = [&state](const QString& key) {
        state.sortKey = key;
        QStringList shown;
        for (const BrowserDomainItem& row : state.sortedDomainRows()) shown.append(row.domain);
        return shown;
    };
    EXPECT_EQ(domains("size"), QStringList({"alpha.example", "b.example", "Zeta.example"}));
    EXPECT_EQ(domains("date"), QStringList({"alpha.example", "Zeta.example", "b.example"}));
    EXPECT_EQ(domains("domain"), QStringList({"alpha.example", "b.example", "Zeta.example"}));
    EXPECT_EQ(BrowserDomainView::lastUsedText(std::nullopt).source(), QString("Нет данных"));
}

// With no plans the source is "pending". Otherwise it is that of the plans, and a single
// "unavailable" plan outweighs one from "core", so a partly failed scan is not presented as core
// data.
TEST(BrowserPageStateTest, PlanSourceNamesAnUnansweredBridge) {
    BrowserPageState state;
    EXPECT_EQ(state.planSource(), QString("pending"));
    CleanupPlanResult plan;
    plan.source = "fixture";
    state.plansByRule["browser_history"] = plan;
    EXPECT_EQ(state.planSource(), QString("fixture"));
    // Without the clear, the fixture plan would still be present and the next check would not be
    // about a core plan alone.
    state.plansByRule.clear();
    plan.source = "core";
    state.plansByRule["browser_cache"] = plan;
    EXPECT_EQ(state.planSource(), QString("core"));
    plan.source = "unavailable";
    state.plansByRule["browser_cookies"] = plan;
    EXPECT_EQ(state.planSource(), QString("unavailable"));
}

TEST_F(BrowserPageTest, ExcludingASiteSavesItsKeyAndDisablesItsCleaning) {
    script_->inventory = json::array({siteRow("a.example", 10, 1)});
    startPage();
    page_->session().togglePerSiteView();
    auto* view = page_->findChild<BrowserDomainView*>();
    // A copy, because the state may change on each toggle while the same row is needed again for
    // the second one.
    const BrowserDomainItem row = page_->state().inventory->items.first();
    finish(page_->session().toggleSiteExclusion(row));

    QFile file(ExclusionService::domainsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Google Chrome\\u001fDefault\\u001fa.example\\u001fIndexedDB"));
    EXPECT_TRUE(page_->state().excludedSiteKeys.contains(row.exclusionKey()));
    EXPECT_FALSE(view->findChild<QToolButton*>("cleanButton")->isEnabled());
    // The tooltip names the opposite action once the site is excluded; the second toggle below
    // uses it to bring the site back.
    EXPECT_EQ(view->findChild<QToolButton*>("toggleButton")->toolTip(), QString("Учитывать в списке"));

    finish(page_->session().toggleSiteExclusion(row));
    EXPECT_TRUE(view->findChild<QToolButton*>("cleanButton")->isEnabled());
}

// No plan items are scripted for the site, so the cleanup ends before any execution. The browser
// was closed by then, so it still has to be restarted, and the inventory is read again as the last
// call.
TEST_F(BrowserPageTest, EmptySitePlanRestartsTheBrowsersAndRescans) {
    script_->inventory = json::array({siteRow("a.example", 10, 1)});
    script_->running = kRunningChrome;
    startPage();
    prompts_.answers = {true, true};
    const qsizetype first = bridge_->calls().size();
    finish(page_->cleanSite(page_->state().inventory->items.first()));

    EXPECT_EQ(shownMessage(), QString("Данные сайта уже отсутствуют или недоступны."));
    const QStringList calls = callsAfter(first);
    EXPECT_TRUE(calls.contains("restart-browsers"));
    EXPECT_EQ(calls.last(), QString("browser-domain-inventory"));
    EXPECT_FALSE(calls.contains("execute-browser-domain-cleanup"));
    EXPECT_FALSE(page_->state().busy);
}

TEST_F(BrowserPageTest, RefusedSiteCleanupIsShownBeforeTheRescan) {
    script_->inventory = json::array({siteRow("a.example", 10, 1)});
    // The plan needs an item, because an empty one would end the run before the execution that is
    // refused here.
    script_->sitePlanItems = json::array({chromeItem(1)});
    script_->siteRefusal = "plan_changed";
    startPage();
    prompts_.answers = {true};
    finish(page_->cleanSite(page_->state().inventory->items.first()));

    // The failure text must still be on the page once the run is over, so the rescan may not
    // replace it.
    EXPECT_EQ(shownMessage(),
              QString("Состав файлов изменился после сканирования. Выполните сканирование ещё раз."));
    EXPECT_EQ(MessageBar::shownOver(page_.get())->kind(), MessageBar::Kind::Failure);
    EXPECT_FALSE(page_->state().busy);
}

// Makes PAGE the active window, so that a widget in it can hold the focus.
void activateBrowserTestWindow(QWidget* page) {
    page->activateWindow();
    // Activation is reported through the event loop, so the focus can be set reliably only after
    // waiting for it. ASSERT_TRUE requires a function that returns void.
    ASSERT_TRUE(runEventLoopUntil([page] { return QApplication::activeWindow() == page; }));
}

// A scan with new data (the page's own action, then a change the session makes)
// updates the same widgets in place: the list stays scrolled where it was, the
// selected object stays selected where it moved to, and the focus stays put.
TEST_F(BrowserPageTest, ARefreshKeepsScrollSelectionAndFocus) {
    json items = json::array();
    // Sixty rows make the list long enough to be scrolled to 600.
    for (int number = 1; number <= 60; ++number) items.push_back(chromeItem(number));
    script_->scanned["browser_cache"] = {items};
    startPage();
    activateBrowserTestWindow(page_.get());
    // These pointers are taken before the rescan and compared with new lookups at the end, which
    // shows that the widgets were updated and not replaced.
    auto* found = page_->findChild<RecordList*>("foundList");
    auto* detailPath = page_->findChild<AppText*>("detailPath");
    auto* cookies = page_->findChild<TickBox*>("tick:browser_cookies");
    auto* chromeRow = page_->findChild<QWidget*>("browserRow:Google Chrome");
    page_->session().selectObject(30);
    found->verticalScrollBar()->setValue(600);
    cookies->setFocus(Qt::TabFocusReason);
    // The path is copied, since the records behind it change with the rescan.
    const QString selectedPath = found->records().at(30).path;

    // A new object comes first: the selected one moves down a row.
    items.insert(items.begin(), chromeItem(99));
    script_->scanned["browser_cache"] = {items};
    script_->replanning = false;
    page_->findChild<ActionButton*>("scanButton")->click();
    waitUntilIdle();
    ASSERT_EQ(found->records().size(), 61);
    // The selection follows the object and not the row number: one object inserted in front moves
    // it from row 30 to 31.
    EXPECT_EQ(found->selectedRow(), 31);
    EXPECT_EQ(found->records().at(found->selectedRow()).path, selectedPath);
    EXPECT_EQ(detailPath->text(), selectedPath);
    EXPECT_EQ(found->verticalScrollBar()->value(), 600);
    EXPECT_EQ(QApplication::focusWidget(), cookies);

    // A change of the session (a tick) keeps them too.
    page_->session().setTick(3, true);
    EXPECT_EQ(found->verticalScrollBar()->value(), 600);
    EXPECT_EQ(QApplication::focusWidget(), cookies);
    EXPECT_EQ(page_->findChild<RecordList*>("foundList"), found);
    EXPECT_EQ(page_->findChild<AppText*>("detailPath"), detailPath);
    EXPECT_EQ(page_->findChild<QWidget*>("browserRow:Google Chrome"), chromeRow);
}

}  // namespace

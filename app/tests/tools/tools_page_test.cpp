/*
 * Checks the tools page and its two dialogs through their public state and through child widgets
 * found by object name. The dialog tests hand a made-up result, or a clock the test moves,
 * straight to the class. The page tests build a service whose location callbacks return empty
 * lists, so a requested plan ends in a failure without any system program being run. Plans that
 * must appear are put in with showState; after either call the event loop runs before the widgets
 * are read.
 */
#include "ui/pages/tools/tools_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "bridge_client_test.h"
#include "domain/tools/system_tool_service.h"
#include "event_loop_wait.h"
#include "l10n/app_locale_scope.h"
#include "partly_shown.h"
#include "qt_printers.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/status_pill.h"
#include "ui/components/z_card.h"

namespace {

using namespace std::chrono_literals;

// The fields are filled by position, so a changed field order in SystemToolExecutionResult must be
// followed here. The summary goes into two neighbouring fields, and tests that need another
// outcome overwrite exitCode and success afterwards.
SystemToolExecutionResult smartResult(const QString& summary) {
    return {"read_smart", "SMART", true,   false, WindowsImageHealth::Unknown, 0,
            summary,      summary, "core", false};
}

TEST(SystemToolResultDialog, SmartSummariesReadTheDiskRecords) {
    // An empty list is well-formed data without a disk, so its message differs from the one for
    // unreadable text below.
    EXPECT_EQ(SystemToolResultDialog::primaryResult(smartResult("[]")).source(),
              "Windows не передала доступные SMART-параметры. Это не означает неисправность накопителя.");
    EXPECT_EQ(SystemToolResultDialog::primaryResult(smartResult("not json")).source(),
              "Проверка завершена. Windows не передала понятные данные о состоянии накопителей.");
    // Records may also come under "items". The blank media type counts as not given, 41.7 is cut
    // to 41 rather than rounded to 42, and the bare 3, being no object, adds no paragraph.
    EXPECT_EQ(
        SystemToolResultDialog::primaryResult(
            smartResult(
                R"({"items": [{"name": "Disk A", "media_type": " ", "temperature_celsius": 41.7}, 3]})"))
            .source(),
        "Disk A · тип не определён\nСостояние: состояние не передано. Рабочий статус: нет данных.\n"
        "Объём: размер не передан.\nТемпература: 41 °C.");
    // In a bare array each record gets its own paragraph. The first has neither temperature nor
    // wear, so one sentence covers both; the second has wear alone, shown as 12 for 12.9, and its
    // missing temperature goes unmentioned.
    EXPECT_EQ(
        SystemToolResultDialog::primaryResult(smartResult(R"([{"size": "1 TB"}, {"wear_percent": 12.9}])"))
            .source(),
        "Накопитель · тип не определён\nСостояние: состояние не передано. Рабочий статус: нет данных.\n"
        "Объём: 1 TB.\nТемпературу и износ контроллер не передал.\n\n"
        "Накопитель · тип не определён\nСостояние: состояние не передано. Рабочий статус: нет данных.\n"
        "Объём: размер не передан.\nИзнос: 12%.");
}

TEST(SystemToolResultDialog, TheStateDecidesTitleAndPill) {
    SystemToolExecutionResult result = smartResult("[]");
    EXPECT_EQ(SystemToolResultDialog::lookOf(result).title, "Проверка завершена");
    // The run still counts as successful here; the exit code alone turns the pill into a request
    // to restart.
    result.exitCode = 3010;
    EXPECT_EQ(SystemToolResultDialog::lookOf(result).pill, "ПЕРЕЗАГРУЗИТЕ WINDOWS");
    // The exit code stays 3010, so this also shows that a failure outranks the pending restart.
    result.success = false;
    EXPECT_EQ(SystemToolResultDialog::lookOf(result).title, "Проверка завершилась с ошибкой");
    EXPECT_EQ(SystemToolResultDialog::lookOf(result).pill, "НЕ ЗАВЕРШЕНО");
    SystemToolResultDialog dialog(result, false);
    EXPECT_EQ(dialog.findChild<QWidget*>("repairButton"), nullptr);
    EXPECT_NE(dialog.findChild<QWidget*>("closeButton"), nullptr);
}

TEST(SystemToolProgressDialog, ElapsedTimeTurnsToMinutesAtSixtySeconds) {
    // Up to 59 seconds the text carries a unit in the chosen language. From 60 on it is minutes
    // and two-digit seconds, the same in both languages: 125 is 2 * 60 + 5, hence 2:05.
    const struct {
        std::chrono::seconds elapsed;
        const char* language;
        const char* shown;
    } cases[] = {
        {1s, "Русский", "1 сек."}, {21s, "Русский", "21 сек."}, {59s, "Русский", "59 сек."},
        {60s, "Русский", "1:00"},  {125s, "Русский", "2:05"},   {1s, "English", "1 sec."},
        {2s, "English", "2 sec."}, {5s, "English", "5 sec."},   {21s, "English", "21 sec."},
        {125s, "English", "2:05"},
    };
    for (const auto& [elapsed, language, shown] : cases) {
        EXPECT_EQ(SystemToolProgressDialog::elapsedText(elapsed).in(QString::fromUtf8(language)),
                  QString::fromUtf8(shown))
            << elapsed.count() << ' ' << language;
    }
    // The dialog's clock function holds the same shared time point, so adding to it here lets time
    // pass without waiting.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    auto progress = std::make_shared<SystemToolProgress>(
        SystemToolProgress{"preparing", std::nullopt, "Подготовка защищённой проверки"});
    SystemToolProgressDialog dialog({"read_smart", "SMART", {}, false, false, "core"}, progress,
                                    [now] { return *now; });
    dialog.refresh();
    EXPECT_EQ(dialog.elapsedShown(), "Выполняется: 0 сек.");
    *now += 61s;
    // The test calls refresh itself, so the new reading does not hang on a timer: 61 seconds
    // become 1:01.
    dialog.refresh();
    EXPECT_EQ(dialog.elapsedShown(), "Выполняется: 1:01");
    EXPECT_EQ(dialog.findChild<AppText*>("progressStage")->displayedText(),
              "Подготовка: Подготовка защищённой проверки");
}

class ToolsPageTest : public BridgeClientTest {};

TEST_F(ToolsPageTest, TheFirstToolIsSelectedAndNothingIsAskedUntilPressed) {
    // With no program in either list, the plan requested below has to fail.
    auto service = std::make_shared<SystemToolService>(
        journal_, SystemToolLocations{[] { return QStringList(); }, [] { return QStringList(); }});
    ToolsPage page(service);
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.state().selectedTool, 0);
    EXPECT_NE(page.findChild<QWidget*>("noPlan"), nullptr);
    // The first tile is selected by default, yet selecting it leaves no journal entry, so showing
    // the page starts no request.
    EXPECT_TRUE(journal().isEmpty());

    // Without any program the request fails with its message, and the no-plan state returns.
    page.requestPlan(2);
    // The outcome may be read only once busy has dropped.
    ASSERT_TRUE(runEventLoopUntil([&] { return !page.state().busy; }));
    // The selection moves to the requested tool even though its plan never came.
    EXPECT_EQ(page.state().selectedTool, 2);
    EXPECT_FALSE(page.state().plan.has_value());
    EXPECT_EQ(
        journal(),
        QStringList{"system_tool:inspect_macos_storage|unavailable|Рабочий системный модуль недоступен"});

    // showState puts a plan on the page without a request, which this service could not answer.
    ToolsSessionState shownPlan;
    shownPlan.plan = SystemToolPlan{"verify_macos_volume", "Проверка", {"a"}, true, true, "helper"};
    page.showState(shownPlan);
    QCoreApplication::processEvents();
    const auto buttons = page.findChildren<ActionButton*>("runPlanButton");
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.last()->sourceText(), "Выполнить по плану");
}

// At the narrowest width that sets the plan beside the tiles and below it,
// in Russian and in English: the tiles' and the plan's texts are whole.
TEST_F(ToolsPageTest, NothingIsCutSideBySideOrStacked) {
    auto service = std::make_shared<SystemToolService>(
        journal_, SystemToolLocations{[] { return QStringList(); }, [] { return QStringList(); }});
    ToolsSessionState state;
    const QStringList steps{"Найти доступные физические накопители"};
    state.plan =
        SystemToolPlan{"read_smart", "Состояние накопителей", steps, false, false, "allowlisted_core"};
    for (const int width : {ToolsPage::kWideLayoutWidth, ToolsPage::kWideLayoutWidth - 100}) {
        for (const QString language : {"Русский", "English"}) {
            QWidget window;
            // The window owns the scope, the layout and the page, so each turn frees them all and
            // the next starts with a new page in one language.
            new AppLocaleScope(&window, language);
            auto* layout = new QVBoxLayout(&window);
            // Default margins would make the page narrower than the window, and the first width
            // would then miss the wide layout.
            layout->setContentsMargins(0, 0, 0, 0);
            auto* page = new ToolsPage(service);
            layout->addWidget(page);
            page->showState(state);
            window.resize(width, 1100);
            window.show();
            // Comparing with an empty list, rather than testing for emptiness, prints the cut
            // widgets on a failure.
            EXPECT_EQ(partlyShownWidgets(page), QStringList()) << width << " " << language.toStdString();
        }
    }
}

// A plan of Time Machine with COUNT numbered steps, each named after WORD.
SystemToolPlan longToolPlan(int count, const QString& word) {
    QStringList steps;
    for (int number = 1; number <= count; ++number) steps.append(word + QString::number(number));
    return {"time_machine_status", "Time Machine", steps, false, false, "core"};
}

TEST_F(ToolsPageTest, ANewPlanKeepsTheWidgetsTheScrollPositionTheChosenToolAndTheFocus) {
    auto service = std::make_shared<SystemToolService>(
        journal_, SystemToolLocations{[] { return QStringList(); }, [] { return QStringList(); }});
    ToolsPage page(service);
    // The low height makes 24 steps overflow, so that there is something to scroll.
    page.resize(1200, 520);
    page.show();
    // In Qt a widget has the focus only while its window is the active one.
    QApplication::setActiveWindow(&page);
    ToolsSessionState state;
    state.selectedTool = 3;
    state.plan = longToolPlan(24, "Шаг ");
    page.showState(state);
    QCoreApplication::processEvents();
    QWidget* planBody = page.findChild<QWidget*>("shownPlan");
    ASSERT_NE(planBody, nullptr);
    // The plan body is a child of the scroll area's viewport, so the scroll area itself is two
    // parents up.
    auto* planScroll = qobject_cast<QScrollArea*>(planBody->parentWidget()->parentWidget());
    ASSERT_NE(planScroll, nullptr);
    // With a shorter range setValue would be clamped and the position of 200 could not be reached.
    ASSERT_GT(planScroll->verticalScrollBar()->maximum(), 200);
    planScroll->verticalScrollBar()->setValue(200);
    auto* run = page.findChild<ActionButton*>("runPlanButton");
    run->setFocus();
    const QList<ZCard*> cards = page.findChildren<ZCard*>();

    // The count stays and the wording changes, so the texts must be renewed while the scroll range
    // stays large enough.
    state.plan = longToolPlan(24, "Этап ");
    page.showState(state);
    QCoreApplication::processEvents();

    // The lists hold pointers, so equality means that no card was rebuilt, added or reordered.
    EXPECT_EQ(page.findChildren<ZCard*>(), cards) << "the same cards";
    EXPECT_EQ(page.findChild<QWidget*>("shownPlan"), planBody);
    EXPECT_EQ(planScroll->verticalScrollBar()->value(), 200);
    EXPECT_TRUE(run->hasFocus());
    EXPECT_TRUE(page.findChild<ZCard*>("toolTile3")->isHighlighted());
    EXPECT_FALSE(page.findChild<ZCard*>("toolTile0")->isHighlighted());

    // Asking for the plan again (it fails here) keeps the tiles and the chosen tool.
    page.requestPlan(3);
    ASSERT_TRUE(runEventLoopUntil([&] { return !page.state().busy; }));
    EXPECT_EQ(page.findChildren<ZCard*>(), cards);
    EXPECT_TRUE(page.findChild<ZCard*>("toolTile3")->isHighlighted());
    // The failed request drops the plan that was shown, while the cards around it are kept.
    EXPECT_NE(page.findChild<QWidget*>("noPlan"), nullptr);
}

}  // namespace

/*
 * Drives the real overview page, its two dialogs and its formatting helpers, and reads the results
 * back from the widgets. An in-memory bridge answers the commands, BridgeClients turns the answers
 * into readings, and the page shows them when a pass ends. The stability report comes from a
 * separate service and may arrive after the pass, so tests can hold it back. Answers arrive
 * through the event loop: a test has to run the loop until loading is over before it checks loaded
 * content, while checks made straight after a start or a click see the page in mid-pass.
 */
#include "ui/pages/health/overview_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "contrast.h"
#include "domain/health/stability_service.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "shell/bridge_clients.h"
#include "shown_texts.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/fill_bar.h"
#include "ui/components/progress_ring.h"
#include "ui/components/status_pill.h"
#include "ui/components/z_card.h"
#include "ui/components/z_reveal.h"
#include "ui/pages/health/health_details_dialog.h"
#include "ui/pages/health/temporary_files_dialog.h"

namespace {

using nlohmann::json;

using bridge_answers::withKeys;
using namespace std::chrono;

constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// The report arrives once the test releases it (at once unless held back).
class SlowStabilityService : public StabilityService {
  public:
    // Looks at the flag every 10 ms. The sleep suspends the coroutine without blocking the thread,
    // so the page goes on loading and the test can set the flag in the meantime. After that the
    // real collection runs.
    QCoro::Task<StabilityReport> collect() const override {
        while (!released) co_await QCoro::sleepFor(milliseconds(10));
        co_return co_await StabilityService::collect();
    }
    bool released = true;
};

// The sizes as the bridge writes them next to their byte counts.
json volume(const std::string& mount, qint64 usedPercent) {
    // Only the mount and the percentage differ between volumes. The percentage is not worked out
    // from the byte counts, so a test can pass an impossible value such as 120.
    return {{"mount", mount},
            {"total", "100.0 ГБ"},
            {"total_bytes", 100 * kGiB},
            {"available", "20.0 ГБ"},
            {"available_bytes", 20 * kGiB},
            {"used_percent", usedPercent},
            {"smart_status", "Verified"}};
}

// Every source "core": two preview items per rule, three volumes. CPU_PERCENT
// goes into the monitor reading as it is.
std::shared_ptr<InMemoryBridge> overviewBridge(std::shared_ptr<json> cpuPercent) {
    // The reading sits behind a shared pointer and is looked up when the command is answered, so a
    // test can change it between two passes of the same page.
    return InMemoryBridge::answering([cpuPercent](const QStringList& arguments) {
        const QString command = arguments.value(0);
        const json ok = {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}};
        if (command == "preview") {
            const std::string rule = bridge_answers::option(arguments, "--rule").toStdString();
            json answer = ok;
            answer["items"] = json::array();
            // Only these two rules find something, which makes 4 items of 1 MiB over a whole pass.
            // Other rules get a valid answer with an empty list.
            if (rule == "browser_cache" || rule == "macos_user_cache") {
                for (int index = 0; index < 2; ++index) {
                    answer["items"].push_back({{"category", rule},
                                               {"path", "/Users/a/" + rule + std::to_string(index)},
                                               {"size", "1 МБ"},
                                               {"size_bytes", 1048576},
                                               {"risk", "low"}});
                }
            }
            // Derived from the list, so the total agrees with the items for rules that find
            // nothing as well.
            answer["total_bytes"] = answer["items"].size() * 1048576;
            answer["skipped"] = 0;
            answer["truncated"] = false;
            return InMemoryReply::answer(answer);
        }
        if (command == "startup") return InMemoryReply::answer(withKeys(ok, {{"items", json::array()}}));
        if (command == "disks") {
            return InMemoryReply::answer(withKeys(
                ok,
                {{"items", {volume("/", 120), volume("/Volumes/Data", 50), volume("/Volumes/Backup", 10)}}}));
        }
        // An empty list is a successful answer: the pass has no physical disks to judge, but the
        // reading does not count as failed.
        if (command == "physical-disks")
            return InMemoryReply::answer(withKeys(ok, {{"items", json::array()}}));
        if (command == "system-monitor") {
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "ok"},
                                          {"snapshot",
                                           {{"memory_total_bytes", 1000},
                                            {"memory_available_bytes", 500},
                                            {"cpu_percent", *cpuPercent}}}});
        }
        // A command this bridge does not know is answered with an error instead of being left
        // without a reply.
        return InMemoryReply::error("unknown");
    });
}

class OverviewPageTest : public BridgeClientTest {
  protected:
    // Builds the clients and the page, shows the page and starts its first pass, then returns with
    // that pass still under way. A null bridge selects clients whose command line is empty, which
    // stands for a machine without a bridge. The fixture keeps its own pointer to the bridge,
    // taken before the argument is moved, so that the calls can be counted later.
    OverviewPage& openPage(std::shared_ptr<InMemoryBridge> bridge, int width = 1280) {
        bridge_ = bridge;
        clients_ = bridge
                       ? std::make_unique<BridgeClients>(journal_, exclusions_, std::move(bridge))
                       : std::make_unique<BridgeClients>(journal_, exclusions_, [] { return QStringList(); });
        page_ = std::make_unique<OverviewPage>(
            clients_->readings(), stability_,
            OverviewPage::Actions{[] {}, [this](Page page) { opened_.append(page); }},
            [this](QDialog* dialog) -> QCoro::Task<int> {
                // Takes the place of running the dialog: it is noted and answered as rejected at
                // once, so no test blocks on a modal window.
                dialogs_.append(dialog);
                co_return QDialog::Rejected;
            });
        page_->resize(width, 900);
        page_->show();
        page_->start();
        return *page_;
    }

    // Covers the bridge readings only. The stability report is not part of the loading flag, so a
    // test that holds the report back still gets past this wait.
    bool waitUntilLoaded() {
        return runEventLoopUntil([this] { return !page_->state().loading; });
    }

    // Gives an empty text while no ring is shown, so a wait on this value keeps polling instead of
    // following a null pointer.
    QString ringText() const {
        const auto* ring = shown<ProgressRing>(page_.get(), "healthRing");
        return ring != nullptr ? ring->centreText() : QString();
    }

    // Reports are read below empty folders only.
    QTemporaryDir systemRoot_;
    // Must come after systemRoot_, whose path it reads when the fixture is built. It is also
    // destroyed first, so the variable never names a folder that has already been removed.
    ScopedEnvironment rootVariable_{"KALVOR_TEST_SYSTEM_ROOT", systemRoot_.path()};
    SlowStabilityService stability_;
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
    // Declared after stability_ and clients_, from which it is built, so that it is destroyed
    // before them.
    std::unique_ptr<OverviewPage> page_;
    QList<Page> opened_;
    // QPointer turns null when its dialog is deleted, so the list holds no dangling pointers.
    QList<QPointer<QDialog>> dialogs_;
};

// Shows the page in two steps. With the report held back there is no factor at all, so the ring
// has a dash and no number. Once the report arrives from the empty folders, its single factor
// scores 100 and is the whole mean.
TEST_F(OverviewPageTest, WithoutABridgeOnlyTheStabilityReportIsTrusted) {
    stability_.released = false;
    OverviewPage& page = openPage(nullptr);
    ASSERT_TRUE(waitUntilLoaded());
    EXPECT_EQ(ringText(), "—");
    EXPECT_TRUE(shownTexts(&page).contains("Нет данных"));

    stability_.released = true;
    ASSERT_TRUE(runEventLoopUntil([this] { return ringText() == "100%"; }));
    const QStringList texts = shownTexts(&page);
    EXPECT_TRUE(texts.contains("Хорошее"));
    EXPECT_TRUE(texts.contains("Диски не найдены"));
    EXPECT_TRUE(texts.contains("Безопасный резервный режим"));
    EXPECT_EQ(shown<StatusPill>(&page, "liveDataBadge")->displayedText(), "Резервный режим");
    // Running without a bridge is a fallback mode and not a failed reading, so the error banner
    // stays away.
    EXPECT_EQ(shown<QWidget>(&page, "overviewErrorBanner"), nullptr);
}

TEST_F(OverviewPageTest, OnePassStartsEveryReadingBeforeAnyAnswers) {
    auto cpu = std::make_shared<json>(12.0);
    OverviewPage& page = openPage(overviewBridge(cpu));
    // The event loop has not run since the page started, so no answer can have been handled yet.
    // Commands recorded by now were issued without waiting for one another; a pass that awaited
    // each reading in turn would show only the first.
    QStringList commands;
    for (const QStringList& call : bridge_->calls()) commands.append(call.first());
    EXPECT_TRUE(commands.contains("startup") && commands.contains("disks") &&
                commands.contains("system-monitor") && commands.contains("physical-disks"))
        << commands.join(',').toStdString();
    // Previews need their own check because the rule is an option of the command and does not show
    // in its name.
    const QList<QStringList> previews = bridge_->callsOf("preview");
    EXPECT_TRUE(std::any_of(previews.begin(), previews.end(), [](const QStringList& call) {
        return bridge_answers::option(call, "--rule") == "browser_cache";
    }));
    EXPECT_TRUE(page.state().loading);

    ASSERT_TRUE(waitUntilLoaded());
    EXPECT_EQ(shown<StatusPill>(&page, "liveDataBadge")->displayedText(), "Система");
    int rows = 0;
    // findChildren also returns hidden rows, hence the visibility test. The bridge reports three
    // volumes, of which the page shows two.
    for (QWidget* row : page.findChildren<QWidget*>("overviewVolumeRow"))
        rows += row->isVisibleTo(&page) ? 1 : 0;
    EXPECT_EQ(rows, 2);
    // The first volume claims 120% in use, and the bar must stop at full.
    EXPECT_EQ(shown<FillBar>(&page)->fraction(), 1.0);
    // Russian volume rows read as the bridge's own size texts.
    const QStringList texts = shownTexts(&page);
    EXPECT_TRUE(texts.contains("20.0 ГБ свободно")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Использовано 50% из 100.0 ГБ")) << texts.join('|').toStdString();
    // Two rules with two items each; the three volumes do not add to the number.
    EXPECT_EQ(shown<AppText>(&page, "checkedObjects")->displayedText(), "4");
}

TEST_F(OverviewPageTest, AFailedReadingShowsTheBannerAndKeepsThePreviousPass) {
    auto cpu = std::make_shared<json>(12.0);
    OverviewPage& page = openPage(overviewBridge(cpu));
    ASSERT_TRUE(waitUntilLoaded());
    *cpu = "high";
    // The processor load is now a word, so the monitor answer has status "ok" but cannot be read
    // as a snapshot. This one failed reading is enough for the banner.
    page.refresh();
    ASSERT_TRUE(waitUntilLoaded());
    ASSERT_NE(shown<QWidget>(&page, "overviewErrorBanner"), nullptr);
    EXPECT_TRUE(shownTexts(&page).contains("Не удалось получить данные системы. Повторите проверку."));
    EXPECT_EQ(shown<AppText>(&page, "checkedObjects")->displayedText(), "4");

    // One number serves both commands below, which also demands that they have been called equally
    // often in the passes so far. Both counts are taken right after the click, before the loop
    // runs.
    const qsizetype before = bridge_->callsOf("system-monitor").size();
    shown<QPushButton>(&page, "retryButton")->click();
    EXPECT_EQ(bridge_->callsOf("system-monitor").size(), before + 1);
    EXPECT_EQ(bridge_->callsOf("physical-disks").size(), before + 1);
    ASSERT_TRUE(waitUntilLoaded());
    // The load is still a word, so the retry fails in the same way and the banner has to be there
    // again.
    EXPECT_NE(shown<QWidget>(&page, "overviewErrorBanner"), nullptr);
}

// "Found for cleanup" adds up the rows beside it, and what would free
// nothing is not recommended (the bridge finds no startup items here).
TEST_F(OverviewPageTest, TheFoundTotalIsTheSumOfItsRowsAndEmptyFindingsAreNotRecommended) {
    OverviewPage& page = openPage(overviewBridge(std::make_shared<json>(12.0)));
    ASSERT_TRUE(waitUntilLoaded());
    // The browser cache is kept apart from the other cleanup finds: 2 MiB in each part, and the 4
    // МБ on the cards is their sum. Counting the browser items in both parts would give 6.
    EXPECT_EQ(page.state().readings.cleanupBytes(), 2 * 1048576);
    EXPECT_EQ(page.state().readings.browserBytes(), 2 * 1048576);
    EXPECT_EQ(shown<AppText>(&page, "cleanupTotal")->displayedText(), "4 МБ");
    EXPECT_EQ(shown<AppText>(&page, "foundBytes")->displayedText(), "4 МБ");
    QStringList offered;
    for (ZCard* row : page.findChildren<ZCard*>("recommendationRow")) {
        // Rows that are not offered may still exist as hidden children, so only visible ones
        // count. The first text of a row is its title.
        if (row->isVisibleTo(&page)) offered.append(shownTexts(row).value(0));
    }
    EXPECT_EQ(offered, QStringList({"Проверьте временные файлы", "Очистите кэш браузеров"}));
    EXPECT_EQ(shown<QWidget>(&page, "noRecommendations"), nullptr);

    OverviewState empty = page.state();
    // Default readings hold no finds. Handing the state straight to the page checks the display
    // alone, without another pass through the bridge.
    empty.readings = OverviewReadings{};
    page.showState(empty);
    offered.clear();
    for (ZCard* row : page.findChildren<ZCard*>("recommendationRow")) {
        if (row->isVisibleTo(&page)) offered.append(shownTexts(row).value(0));
    }
    EXPECT_TRUE(offered.isEmpty()) << offered.join('|').toStdString();
    EXPECT_NE(shown<QWidget>(&page, "noRecommendations"), nullptr);
}

// A refresh, by the card's button or by a change of the session, updates the
// same widgets: the scroll position and the focus stay where they were.
TEST_F(OverviewPageTest, ARefreshKeepsTheScrollPositionTheFocusAndTheWidgets) {
    OverviewPage& page = openPage(overviewBridge(std::make_shared<json>(12.0)), 760);
    // The page opens 900 high; the lower window leaves enough overflow for a scroll position of
    // 300.
    page.resize(760, 600);
    // Qt reports a focus widget only for an active window, so without this the focus check at the
    // end would have nothing to compare.
    page.activateWindow();
    ASSERT_TRUE(waitUntilLoaded());
    // Lets the pending layout finish, because the range of the scroll bar is not settled until
    // then.
    QCoreApplication::processEvents();
    QScrollBar* bar = page.scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 300) << "the narrow page scrolls";
    bar->setValue(300);
    auto* link = shown<QPushButton>(&page, "volumesAction");
    link->setFocus();
    // These are compared by address, so a refresh that rebuilt a card with the same content would
    // fail.
    const QList<QObject*> before{shown<ZCard>(&page, "healthCard"), shown<AppText>(&page, "cleanupTotal"),
                                 shown<AppText>(&page, "checkedObjects"), link};
    const qsizetype passes = bridge_->callsOf("system-monitor").size();

    // The click starts the pass at once, so the next two checks see the page while it is loading,
    // when swapping content for a placeholder would have moved the scroll position.
    page.findChild<QToolButton*>("lastCheckRefresh")->click();
    EXPECT_TRUE(page.state().loading);
    EXPECT_EQ(bar->value(), 300) << "while loading";
    ASSERT_TRUE(waitUntilLoaded());
    // Sends the same state through the session, the second way to update the page. It must not
    // start a pass, so the count below grows by one only.
    page.session().showState(page.state());
    QCoreApplication::processEvents();

    EXPECT_EQ(bridge_->callsOf("system-monitor").size(), passes + 1);
    EXPECT_EQ(bar->value(), 300);
    EXPECT_EQ(QApplication::focusWidget(), link);
    const QList<QObject*> after{shown<ZCard>(&page, "healthCard"), shown<AppText>(&page, "cleanupTotal"),
                                shown<AppText>(&page, "checkedObjects"),
                                shown<QPushButton>(&page, "volumesAction")};
    EXPECT_EQ(after, before);
}

// Turning the wheel on upwards at the top of the page runs one full pass.
TEST_F(OverviewPageTest, PullingThePageDownRefreshesIt) {
    OverviewPage& page = openPage(overviewBridge(std::make_shared<json>(12.0)));
    ASSERT_TRUE(waitUntilLoaded());
    const qsizetype passes = bridge_->callsOf("system-monitor").size();
    QWidget* viewport = page.scrollArea()->viewport();
    // Four notches of 120 units each, with the page still at the top. Together they pull far
    // enough to refresh, and the notches left over once the pass has begun must not start a second
    // one.
    for (int notch = 0; notch < 4; ++notch) {
        const QPointF at(200, 100);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_EQ(bridge_->callsOf("system-monitor").size(), passes + 1);
    EXPECT_TRUE(page.state().loading);
    // Looked up before the event loop runs again, while the pass is under way and the indicator
    // must be visible.
    const auto* indicator = page.findChild<QWidget*>("pullRefreshIndicator");
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    ASSERT_TRUE(waitUntilLoaded());
}

TEST_F(OverviewPageTest, TheVolumesButtonFollowsTheSystemDrive) {
    // The mount carries a trailing backslash and the variable names the drive as "e:", so the
    // match has to ignore case and compare beginnings. At 91% in use the drive counts as low.
    const DiskItemResult drive{"E:\\", "100 ГБ", 100 * kGiB, "20 ГБ", 20 * kGiB, 91, ""};
    EXPECT_TRUE(systemVolumeIsLow({drive}, QString("e:")));
    // Without the variable the drive is taken to be C:, so a full E: does not matter. "Data" is
    // not a drive letter and leads to the same result.
    EXPECT_FALSE(systemVolumeIsLow({drive}, std::nullopt));
    EXPECT_FALSE(systemVolumeIsLow({drive}, QString("Data")));
    const DiskItemResult root{"/", "100 ГБ", 100 * kGiB, "5 ГБ", 5 * kGiB, 95, ""};
    EXPECT_FALSE(systemVolumeIsLow({root}, std::nullopt));

    {
        // Removes the variable for this block only, so that the surroundings the tests run in
        // cannot affect the label. The old value is back before the second half sets its own.
        const ScopedEnvironment systemDrive("SystemDrive", std::nullopt);
        OverviewPage& page = openPage(overviewBridge(std::make_shared<json>(1.0)));
        ASSERT_TRUE(waitUntilLoaded());
        auto* button = shown<QPushButton>(&page, "volumesAction");
        EXPECT_EQ(button->text(), "Показать все");
        button->click();
        EXPECT_EQ(opened_.last(), Page::DiskHealth);
    }
    // The volume "/" reports 120% in use, so the label would differ if this value were accepted as
    // the system drive.
    const ScopedEnvironment systemDrive("SystemDrive", QString("/"));
    OverviewPage& page = openPage(overviewBridge(std::make_shared<json>(1.0)));
    ASSERT_TRUE(waitUntilLoaded());
    // "/" is no drive letter: the drive stays C:, which no volume here begins with.
    EXPECT_EQ(shown<QPushButton>(&page, "volumesAction")->text(), "Показать все");
}

TEST(OverviewFormat, BytesAndTime) {
    EXPECT_EQ(formatBytes(10485760, ByteStyle::Overview), "10 МБ");
    // 1.2 * 1024^3 is just above this number, so one decimal is kept, with a Russian comma; the
    // even 10 МБ has none.
    EXPECT_EQ(formatBytes(1288490188, ByteStyle::Overview), "1,2 ГБ");
    EXPECT_EQ(formatBytes(-1, ByteStyle::Overview), "0 Б");
    EXPECT_EQ(formatBytes(1023, ByteStyle::Overview), "1023 Б");
    // One byte short of 1 MiB. The unit is chosen before rounding, so 1023.999 KiB becomes 1024 КБ
    // and not 1 МБ.
    EXPECT_EQ(formatBytes(1048575, ByteStyle::Overview), "1024 КБ");
    EXPECT_EQ(OverviewFormat::time(std::nullopt), "—");
    EXPECT_EQ(OverviewFormat::time(QDateTime(QDate(2020, 2, 3), QTime(7, 5))), "Сегодня, 07:05");
}

TEST(HealthDetails, ContributionsAndStates) {
    HealthAssessment assessment;
    // Each factor adds its score divided by the number of factors: 70 / 3 is shown as 23.3. The
    // head rounds the mean of 71.67 to 72. The three scores also fall into three different states.
    for (const int score : {100, 70, 45})
        assessment.factors.append({"Память", "Память", SentenceTemplate::plain("1%"), score, "", ""});
    HealthDetailsDialog dialog(assessment);
    QStringList contributions;
    QStringList states;
    for (const AppText* text : dialog.findChildren<AppText*>("factorContribution"))
        contributions.append(text->displayedText());
    for (const AppText* text : dialog.findChildren<AppText*>("factorState"))
        states.append(text->displayedText());
    EXPECT_EQ(dialog.findChild<AppText*>("healthDetailsHead")->displayedText(), "Требует внимания · 72/100");
    EXPECT_EQ(contributions, QStringList({"33.3 / 100", "23.3 / 100", "15.0 / 100"}));
    EXPECT_EQ(states, QStringList({"В норме", "Требует внимания", "Критическое"}));
}

TEST(TemporaryFiles, GroupsInFirstSeenOrderWithFiveRowsShown) {
    DryRunResult preview;
    const auto item = [](const QString& category, int number) {
        return DryRunItem{category, "/Users/a/Кэш/" + category + QString::number(number), "1 МБ", 1048576,
                          "low"};
    };
    // The second A comes after B, so grouping has to return to an existing group and not merely
    // join neighbours.
    preview.items = {item("A", 1), item("B", 1), item("A", 2)};
    for (int number = 1; number <= 7; ++number) preview.items.append(item("C", number));
    preview.totalBytes = 10 * 1048576;
    preview.truncated = true;
    bool opened = false;
    TemporaryFilesDialog dialog(preview, [&opened] { opened = true; });
    dialog.show();

    ASSERT_EQ(dialog.groups().size(), 3);
    EXPECT_EQ(dialog.groups().at(0).category, "A");
    EXPECT_EQ(dialog.groups().at(0).items.at(1).path, "/Users/a/Кэш/A2");
    // The first group starts open and the long one closed, so the two toggles below swap them.
    EXPECT_TRUE(dialog.isExpanded("A"));
    EXPECT_FALSE(dialog.isExpanded("C"));
    dialog.toggle("A");
    dialog.toggle("C");
    QCoreApplication::processEvents();
    QStringList paths;
    for (const AppText* text : dialog.findChildren<AppText*>("temporaryItemPath")) {
        // Paths of closed groups may remain as hidden widgets. Five visible paths that begin with
        // C1 mean that A and B are closed and that C shows 5 of its 7 rows.
        if (text->isVisibleTo(&dialog)) paths.append(text->displayedText());
    }
    EXPECT_EQ(paths.size(), 5);
    EXPECT_EQ(paths.first(), "/Users/a/Кэш/C1");
    EXPECT_EQ(dialog.findChild<AppText*>("temporaryFilesMore")->displayedText(), "И ещё 2 элемента");
    EXPECT_NE(dialog.findChild<QWidget*>("temporaryFilesTruncated"), nullptr);

    dialog.findChild<QAbstractButton*>("openCleanupButton")->click();
    EXPECT_TRUE(opened);
}

// Counts are shown with the singular for one and sizes in the reader's units;
// Russian in the form for the count's last digits.
TEST(TemporaryFiles, CountsAndSizesFollowTheLanguage) {
    // The last column counts what is left after the first five rows, 21 - 5 = 16, and takes its
    // own word form: 21 is singular in Russian, but the 16 left over is not.
    const struct {
        int count;
        const char* language;
        const char* found;
        const char* group;
        const char* more;
    } cases[] = {
        {1, "Русский", "Найден 1 безопасный элемент на 1 МБ.", "1 элемент · 1 МБ", ""},
        {3, "Русский", "Найдено 3 безопасных элемента на 3 МБ.", "3 элемента · 3 МБ", ""},
        {6, "Русский", "Найдено 6 безопасных элементов на 6 МБ.", "6 элементов · 6 МБ", "И ещё 1 элемент"},
        {7, "Русский", "Найдено 7 безопасных элементов на 7 МБ.", "7 элементов · 7 МБ", "И ещё 2 элемента"},
        {21, "Русский", "Найден 21 безопасный элемент на 21 МБ.", "21 элемент · 21 МБ", "И ещё 16 элементов"},
        {1, "English", "Found 1 safe item totalling 1 MB.", "1 item · 1 MB", ""},
        {2, "English", "Found 2 safe items totalling 2 MB.", "2 items · 2 MB", ""},
        {5, "English", "Found 5 safe items totalling 5 MB.", "5 items · 5 MB", ""},
        {6, "English", "Found 6 safe items totalling 6 MB.", "6 items · 6 MB", "And 1 more item"},
        {21, "English", "Found 21 safe items totalling 21 MB.", "21 items · 21 MB", "And 16 more items"},
    };
    for (const auto& [count, language, found, group, more] : cases) {
        SCOPED_TRACE(std::to_string(count) + ' ' + language);
        DryRunResult preview;
        for (int number = 1; number <= count; ++number)
            preview.items.append(DryRunItem{"A", "/tmp/a" + QString::number(number), "1 МБ", 1048576, "low"});
        preview.totalBytes = count * 1048576;
        // Has to be declared before the dialog that gets it as parent. The dialog is then
        // destroyed first and leaves its parent; in the other order the root would try to delete
        // an object on the stack.
        QWidget root;
        new AppLocaleScope(&root, QString::fromUtf8(language));
        TemporaryFilesDialog dialog(
            preview, [] {}, &root);
        dialog.show();
        EXPECT_EQ(dialog.findChild<AppText*>("temporaryFilesFound")->displayedText(),
                  QString::fromUtf8(found));
        EXPECT_EQ(dialog.findChild<AppText*>("temporaryFilesGroupCount")->displayedText(),
                  QString::fromUtf8(group));
        // Null for up to five items, as there is nothing left over to announce.
        const AppText* moreText = dialog.findChild<AppText*>("temporaryFilesMore");
        EXPECT_EQ(moreText != nullptr ? moreText->displayedText() : QString(), QString::fromUtf8(more));
    }
}

// The links of the cards ("Details", "Show all") read at 4.5:1 in the theme
// the page is shown in, after a switch either way.
TEST_F(OverviewPageTest, TheLinksReadInEitherTheme) {
    OverviewPage& page = openPage(overviewBridge(std::make_shared<json>(1.0)));
    ASSERT_TRUE(waitUntilLoaded());
    QList<QWidget*> links{shown<QPushButton>(&page, "volumesAction")};
    for (AppText* text : page.findChildren<AppText*>()) {
        // Compares the source text and not the displayed one, so the search does not depend on the
        // language. Three such links plus the volumes button make the four expected below.
        if (text->text() == QStringLiteral("Подробнее")) links.append(text);
    }
    ASSERT_EQ(links.size(), 4);
    // The rows have risen into place.
    ASSERT_TRUE(runEventLoopUntil([&page] {
        const QList<ZReveal*> reveals = page.findChildren<ZReveal*>();
        return std::none_of(reveals.begin(), reveals.end(),
                            [](const ZReveal* reveal) { return reveal->isPlaying(); });
    }));
    // Light comes first and dark second, on the same page, so the second round catches a link that
    // kept the colour of the theme before.
    for (const bool dark : {false, true}) {
        page.setPalette(AppTheme::forMode(dark).palette());
        // Delivers the palette change to the child widgets before the picture is taken.
        QCoreApplication::processEvents();
        const QImage image = page.grab().toImage();
        for (const QWidget* link : links) {
            // Mapped to page coordinates, since the picture is of the whole page.
            const QRect area(link->mapTo(&page, QPoint()), link->size());
            // Letters cover less of the area than what lies behind them, so the commonest colour
            // is the background. The strongest contrast is then used, because smoothed letter
            // edges are blends and would read as too weak.
            const QColor ground = commonestColour(image, area);
            EXPECT_GE(strongestContrast(image, area, ground), 4.5) << dark << link->metaObject()->className();
        }
    }
}

// Destroys the page right after its pass has started, then lets the loop run so that late answers
// are delivered. Code that resumes after its wait must not touch the page any more. The last check
// proves that a pass had really begun, without which the test would show nothing.
TEST_F(OverviewPageTest, APageRemovedDuringAPassChangesNothing) {
    openPage(overviewBridge(std::make_shared<json>(12.0)));
    page_.reset();
    runEventLoopFor(200ms);
    EXPECT_FALSE(bridge_->calls().isEmpty());
}

}  // namespace

/*
 * Runs the system check page against a bridge that answers from memory and compares the texts, the
 * ring and the cards with those answers. startPage() joins bridge, clients and page, starts the
 * check and returns after the first round. The tests then read visible widgets by object name, and
 * some begin a second round to see what is kept and what changes. The layout test builds its own
 * pages and does not start them.
 */
#include "ui/pages/health/system_scan_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "l10n/app_locale_scope.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"
#include "shown_texts.h"
#include "ui/components/app_text.h"
#include "ui/components/progress_ring.h"
#include "ui/components/source_badge.h"

namespace {

using nlohmann::json;

// Previews of 1 KiB (the everyday user cache) and 2 KiB (browsers), two startup
// entries and one volume. From the second round on, the startup answer lacks
// its items when BREAK_LATER is set.
std::shared_ptr<InMemoryBridge> scanBridge(bool breakLater) {
    auto startupRounds = std::make_shared<int>(0);
    return InMemoryBridge::answering([breakLater, startupRounds](const QStringList& arguments) {
        const QString command = arguments.value(0);
        if (command == "preview") {
            const QString rule = bridge_answers::option(arguments, "--rule");
            // The remaining rules get a valid answer with no items and zero bytes, so they leave
            // the totals as they are.
            const qint64 size = rule == "macos_user_cache" ? 1024 : rule == "browser_cache" ? 2048 : 0;
            json items = json::array();
            if (size > 0) {
                // The home is read when the request arrives, so the path follows the environment
                // of the running test.
                items.push_back({{"category", rule.toStdString()},
                                 {"path", (qEnvironmentVariable("HOME") + '/' + rule).toStdString()},
                                 {"size", "x"},
                                 {"size_bytes", size},
                                 {"risk", "low"}});
            }
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "ok"},
                                          {"source", "core"},
                                          {"items", items},
                                          {"total_bytes", size},
                                          {"skipped", 0},
                                          {"truncated", false}});
        }
        if (command == "startup") {
            const json entry = {{"name", "Agent"},
                                {"source", "User LaunchAgents"},
                                {"path", "/x"},
                                {"enabled", true},
                                {"impact", "low"}};
            json answer = {
                {"protocol_version", 1}, {"status", "ok"}, {"source", "core"}, {"items", {entry, entry}}};
            // The counter moves just when breakLater is set: it reads 1 in the first round, which
            // keeps the items, and 2 in the second, which loses them. The status stays "ok", so
            // the failure lies in the missing field alone.
            if (breakLater && ++*startupRounds > 1) answer.erase("items");
            return InMemoryReply::answer(answer);
        }
        if (command == "disks") {
            const json volume = {{"mount", "/"},
                                 {"total", "1 ГБ"},
                                 {"total_bytes", 1073741824},
                                 {"available", "1 ГБ"},
                                 {"available_bytes", 1073741824},
                                 {"used_percent", 0},
                                 {"smart_status", "ok"}};
            // The list is spelled out with json::array, because braces around a single value can
            // be read as that value itself.
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "ok"},
                                          {"source", "core"},
                                          {"items", json::array({volume})}});
        }
        return InMemoryReply::error("failure");
    });
}

class SystemScanPageTest : public BridgeClientTest {
  protected:
    // A null bridge selects clients that get an empty command list, which is the case without a
    // bridge. The fixture keeps its own pointer, since the argument is moved into the clients and
    // a test reads the recorded calls later. The wait ends with the first round, so callers see
    // its results.
    SystemScanPage& startPage(std::shared_ptr<InMemoryBridge> bridge, int width = 1280,
                              const QString& language = QString()) {
        bridge_ = bridge;
        clients_ = bridge
                       ? std::make_unique<BridgeClients>(journal_, exclusions_, std::move(bridge))
                       : std::make_unique<BridgeClients>(journal_, exclusions_, [] { return QStringList(); });
        page_ = std::make_unique<SystemScanPage>(clients_->readings());
        // Set before show() and start(), so that the first texts already follow this language.
        // Without a language no scope is added.
        if (!language.isEmpty()) new AppLocaleScope(page_.get(), language);
        page_->resize(width, 800);
        page_->show();
        page_->start();
        EXPECT_TRUE(runEventLoopUntil([this] { return !page_->state().scanning; }));
        return *page_;
    }

    // A text that is missing or hidden gives an empty string, so the comparison in the test fails
    // with a readable message instead of a null access.
    QString textOf(const char* name) const {
        const auto* text = shown<AppText>(page_.get(), name);
        return text != nullptr ? text->displayedText() : QString();
    }

    // Several cards use the same object name. Their visible texts are listed in the order of the
    // page's children, and the tests rely on this being the order of the cards.
    QStringList resultTexts(const char* name) const {
        QStringList values;
        for (const AppText* text : page_->findChildren<AppText*>(name)) {
            if (text->isVisibleTo(page_.get())) values.append(text->displayedText());
        }
        return values;
    }

    // The page is declared last and so destroyed first, while the clients behind its readings
    // still exist.
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
    std::unique_ptr<SystemScanPage> page_;
};

TEST_F(SystemScanPageTest, FourReadingsFillTheStatusAndTheCards) {
    SystemScanPage& page = startPage(scanBridge(false));
    QStringList commands;
    // Five of the seven calls are previews, so the rule is added to tell them apart, as in
    // "preview user_temp".
    for (const QStringList& call : bridge_->calls()) {
        commands.append(call.first() +
                        (call.contains("--rule") ? ' ' + call.at(call.indexOf("--rule") + 1) : ""));
    }
    // The readings may ask in any order; sorting makes the comparison depend on which calls were
    // made, not when.
    commands.sort();
    EXPECT_EQ(commands, QStringList({"disks", "preview browser_cache", "preview macos_user_cache",
                                     "preview macos_user_logs", "preview macos_xcode_cache",
                                     "preview user_temp", "startup"}));
    EXPECT_EQ(page.state().startupResult->items.size(), 2);
    EXPECT_EQ(textOf("statusTitle"), "Проверка завершена");
    EXPECT_EQ(textOf("statusLine"), "Изменений в системе не выполнялось");
    // 1024 bytes appear as "1 КБ" and 2048 as "2 КБ". The third card holds no size but the safety
    // verdict.
    EXPECT_EQ(resultTexts("resultValue"), QStringList({"1 КБ", "2 КБ", "Защищено"}));
    EXPECT_EQ(resultTexts("resultCaption").value(0), "1 объект");
    // Two startup items, one volume: the captions beside the figures agree with them.
    EXPECT_EQ(resultTexts("metricCaption"), QStringList({"элемента", "том доступен"}));
    EXPECT_EQ(shown<ProgressRing>(&page, "statusRing")->fraction(), 1.0);
    EXPECT_EQ(shown<SourceBadge>(&page)->displayedText(), SourceBadge::textFor("core", true));
}

// Uses the same answers as the Russian test: one object of 1024 bytes, two startup items and one
// volume. The English captions therefore need one singular and one plural.
TEST_F(SystemScanPageTest, TheCleanupCardCountsItsObjectsInTheReadersLanguage) {
    startPage(scanBridge(false), 1280, "English");
    EXPECT_EQ(resultTexts("resultValue").value(0), "1 KB");
    EXPECT_EQ(resultTexts("resultCaption").value(0), "1 object");
    EXPECT_EQ(resultTexts("metricCaption"), QStringList({"items", "volume available"}));
}

TEST_F(SystemScanPageTest, AFailedRepeatedCheckKeepsThePreviousResults) {
    SystemScanPage& page = startPage(scanBridge(true));
    // The texts below are read before the event loop runs again, so scan() has to switch the cards
    // to analysing within the call itself.
    page.session().scan();
    // While the repeated check runs, the cards analyse but safety stays protected.
    EXPECT_EQ(resultTexts("resultValue"), QStringList({"Анализ…", "Анализ…", "Защищено"}));
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().scanning; }));
    EXPECT_EQ(textOf("statusTitle"), "Проверка завершена частично");
    EXPECT_EQ(textOf("statusLine"), "Проверка завершилась с ошибкой получения данных.");
    // The previews were answered in both rounds, so their figures return; the failed startup
    // reading shows in the third card.
    EXPECT_EQ(resultTexts("resultValue"), QStringList({"1 КБ", "2 КБ", "Проверьте журнал"}));
    EXPECT_EQ(page.state().startupResult->items.size(), 2) << "the previous results stay";
    const auto* ring = shown<ProgressRing>(&page, "statusRing");
    // A partial check leaves the ring short of the full 1.0 of a completed one and puts a warning
    // in its centre.
    EXPECT_EQ(ring->fraction(), 0.72);
    EXPECT_EQ(ring->centreIcon(), "warning");
}

// Having no bridge is not treated as a failure: the check ends with the ordinary title and zero
// sizes, and the badge alone tells that the source was unavailable.
TEST_F(SystemScanPageTest, WithoutTheBridgeTheCheckCompletesWithEmptyReadings) {
    SystemScanPage& page = startPage(nullptr);
    EXPECT_EQ(textOf("statusTitle"), "Проверка завершена");
    EXPECT_EQ(resultTexts("resultValue"), QStringList({"0 Б", "0 Б", "Защищено"}));
    EXPECT_EQ(shown<SourceBadge>(&page)->displayedText(), SourceBadge::textFor("unavailable", true));
}

// A repeated check, from the button or from the session, updates the same
// widgets: the scroll position and the focus stay where they were.
TEST_F(SystemScanPageTest, ARepeatedCheckKeepsTheScrollPositionTheFocusAndTheWidgets) {
    SystemScanPage& page = startPage(scanBridge(false));
    // A height of 360 makes the content overflow. The range has to exceed 100, or the scroll bar
    // would clamp the position set below and the later comparison would fail for the wrong reason.
    page.resize(1280, 360);
    QCoreApplication::processEvents();
    QScrollBar* bar = page.scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    page.scrollArea()->setFocus();
    // The lists hold pointers, so equality after the check means that the same objects were
    // updated, not replaced by similar ones.
    const QList<QObject*> before{shown<ProgressRing>(&page, "statusRing"),
                                 shown<AppText>(&page, "statusTitle"),
                                 page.findChild<QAbstractButton*>("rescanButton")};
    const QList<AppText*> values = page.findChildren<AppText*>("resultValue");

    page.findChild<QAbstractButton*>("rescanButton")->click();
    // The click has to start the check at once; otherwise the wait below would end immediately and
    // the test would compare the page with itself.
    EXPECT_TRUE(page.state().scanning);
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().scanning; }));
    // Shows the finished state a second time by way of the session, which must not move the scroll
    // position or the focus either.
    page.session().showState(page.state());
    QCoreApplication::processEvents();

    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(QApplication::focusWidget(), page.scrollArea());
    const QList<QObject*> after{shown<ProgressRing>(&page, "statusRing"),
                                shown<AppText>(&page, "statusTitle"),
                                page.findChild<QAbstractButton*>("rescanButton")};
    EXPECT_EQ(after, before);
    EXPECT_EQ(page.findChildren<AppText*>("resultValue"), values);
    EXPECT_EQ(resultTexts("resultValue"), QStringList({"1 КБ", "2 КБ", "Защищено"}));
}

// Tests both sides of the limit: 1100 is still compact with a ring of 88, and 1101 gets the wide
// layout with a ring of 112.
TEST_F(SystemScanPageTest, TheLayoutIsCompactUpTo1100Wide) {
    // Created outside the loop, so the clients outlive each page that uses their readings.
    const BridgeClients withoutBridge(journal_, exclusions_, [] { return QStringList(); });
    for (const auto& [width, ring, icon] : {std::tuple{1100, 88, "radar"}, std::tuple{1101, 112, "radar"}}) {
        SCOPED_TRACE(width);
        // The page is shown but not started, so the "radar" icon and the "fixture" badge belong to
        // the state before any check.
        SystemScanPage page({withoutBridge.plans, withoutBridge.startup, withoutBridge.inspections});
        page.resize(width, 800);
        page.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(page.isCompact(), width <= 1100);
        const auto* statusRing = shown<ProgressRing>(&page, "statusRing");
        EXPECT_EQ(statusRing->width(), ring);
        EXPECT_EQ(statusRing->centreIcon(), icon);
        EXPECT_EQ(shown<SourceBadge>(&page)->displayedText(), SourceBadge::textFor("fixture", true));
    }
}

}  // namespace

/*
 * Runs the system scan page against a scripted bridge and reads the outcome from the widgets on
 * show. The fixture builds a service over a list of bridge candidates, starts the page and turns
 * the event loop until the scan has ended; the tests then compare titles, cards, ring and badge.
 * They cover a full check, a repeated check with one broken answer, a check without a bridge, and
 * the width at which the layout changes.
 */
#include "ui/pages/system_scan_page.h"

#include <gtest/gtest.h>

#include <memory>

#include "domain/dry_run_service.h"
#include "event_loop_wait.h"
#include "fake_bridge.h"
#include "qt_printers.h"
#include "ui/app_text.h"
#include "ui/pages/progress_ring.h"
#include "ui/source_badge.h"

namespace {

// Previews of 1 KiB (the everyday user cache) and 2 KiB (browsers), two startup
// entries and one volume. From the second round on, the startup answer lacks
// its items when BREAK_LATER is set.
QString scanBridge(bool breakLater) {
    // The first line of the script adds one "x" to a log file named after the command and takes
    // the file's length as the round. Startup is asked once per scan, so its round 2 is the second
    // scan; the previews share one file and ignore the round. Only two preview rules have a size,
    // the others answer with no items and 0 bytes.
    return QStringLiteral(R"(
round = (open(LOG + "." + args[0], "a").write("x"), len(open(LOG + "." + args[0]).read()))[1]
if args[0] == "preview":
    rule = option("--rule")
    size = {"macos_user_cache": 1024, "browser_cache": 2048}.get(rule, 0)
    items = [{"category": rule, "path": HOME + "/" + rule, "size": "x", "size_bytes": size, "risk": "low"}] if size else []
    emit({"protocol_version": 1, "status": "ok", "source": "core", "items": items, "total_bytes": size,
          "skipped": 0, "truncated": False})
elif args[0] == "startup":
    entry = {"name": "Agent", "source": "User LaunchAgents", "path": "/x", "enabled": True, "impact": "low"}
    answer = {"protocol_version": 1, "status": "ok", "source": "core", "items": [entry, entry]}
    if %1 and round > 1: del answer["items"]
    emit(answer)
elif args[0] == "disks":
    emit({"protocol_version": 1, "status": "ok", "source": "core", "items": [{"mount": "/", "total": "1 ГБ",
          "total_bytes": 1073741824, "available": "1 ГБ", "available_bytes": 1073741824, "used_percent": 0,
          "smart_status": "ok"}]})
else: fail())")
        .arg(breakLater ? "True" : "False");
}

// The widget of that type and name on show; a re-rendered page keeps its old
// content until control returns to the event loop.
template <typename T>
T* shown(const QWidget* root, const QString& name = QString()) {
    // isVisibleTo asks whether the widget would show if ROOT did, so hidden leftovers are passed
    // over. The result is null when nothing matches.
    for (T* widget : root->findChildren<T*>(name)) {
        if (widget->isVisibleTo(root)) return widget;
    }
    return nullptr;
}

// Keeps the bridge, the service and the page alive together for one test. The page is built on the
// service, and the service looks up the bridge, so they are declared in that order and destroyed
// in reverse.
class SystemScanPageTest : public BridgeClientTest {
  protected:
    ~SystemScanPageTest() override {
        // The page goes first, before the wait for child processes to settle. The bridge is a
        // member and is destroyed only after this body, so its script is still there for a process
        // that is finishing.
        page_.reset();
        EXPECT_TRUE(settleChildProcesses());
    }

    SystemScanPage& startPage(const QStringList& candidates, int width = 1280) {
        // The candidates are captured by value because the service keeps the function after this
        // call has returned.
        dryRun_ = std::make_unique<DryRunService>(journal_, exclusions_, [candidates] { return candidates; });
        page_ = std::make_unique<SystemScanPage>(*dryRun_);
        page_->resize(width, 800);
        page_->show();
        page_->start();
        // The scan is asynchronous; returning only once scanning is false lets a test read final
        // texts at once.
        EXPECT_TRUE(runEventLoopUntil([this] { return !page_->state().scanning; }));
        return *page_;
    }

    QString textOf(const char* name) const {
        const auto* text = shown<AppText>(page_.get(), name);
        // A label that is not on show gives an empty string, so the comparison in the test fails
        // instead of a null pointer being followed.
        return text != nullptr ? text->displayedText() : QString();
    }

    QStringList resultValues() const {
        QStringList values;
        for (const AppText* text : page_->findChildren<AppText*>("resultValue")) {
            if (text->isVisibleTo(page_.get())) values.append(text->displayedText());
        }
        return values;
    }

    std::unique_ptr<FakeBridge> bridge_;
    std::unique_ptr<DryRunService> dryRun_;
    std::unique_ptr<SystemScanPage> page_;
};

TEST_F(SystemScanPageTest, FourReadingsFillTheStatusAndTheCards) {
    bridge_ = std::make_unique<FakeBridge>(scanBridge(false));
    SystemScanPage& page = startPage({bridge_->path()});
    QStringList commands;
    for (const QStringList& call : bridge_->calls()) {
        // A preview is listed with its rule, such as "preview user_temp"; a command without that
        // option is listed by its name alone.
        commands.append(call.first() +
                        (call.contains("--rule") ? ' ' + call.at(call.indexOf("--rule") + 1) : ""));
    }
    // Sorted so that the test does not depend on the order in which the commands reached the
    // bridge.
    commands.sort();
    EXPECT_EQ(commands, QStringList({"disks", "preview browser_cache", "preview macos_user_cache",
                                     "preview macos_user_logs", "preview macos_xcode_cache",
                                     "preview user_temp", "startup"}));
    EXPECT_EQ(page.state().startupResult->items.size(), 2);
    EXPECT_EQ(textOf("statusTitle"), "Проверка завершена");
    EXPECT_EQ(textOf("statusLine"), "Изменений в системе не выполнялось");
    // The 1024 and 2048 bytes of the scripted previews show as 1 КБ and 2 КБ.
    EXPECT_EQ(resultValues(), QStringList({"1 КБ", "2 КБ", "Защищено"}));
    EXPECT_EQ(shown<ProgressRing>(&page, "statusRing")->fraction(), 1.0);
    EXPECT_EQ(shown<SourceBadge>(&page)->displayedText(), SourceBadge::textFor("core", true));
}

TEST_F(SystemScanPageTest, AFailedRepeatedCheckKeepsThePreviousResults) {
    bridge_ = std::make_unique<FakeBridge>(scanBridge(true));
    SystemScanPage& page = startPage({bridge_->path()});
    // The cards are read straight after this call, before the event loop turns again and can
    // deliver answers.
    page.scan();
    // While the repeated check runs, the cards analyse but safety stays protected.
    EXPECT_EQ(resultValues(), QStringList({"Анализ…", "Анализ…", "Защищено"}));
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().scanning; }));
    EXPECT_EQ(textOf("statusTitle"), "Проверка завершена частично");
    EXPECT_EQ(textOf("statusLine"), "Проверка завершилась с ошибкой получения данных.");
    // The previews succeed in the second round too, so the sizes stay; the broken startup answer
    // changes only the safety card. The two startup entries are still those of the first scan.
    EXPECT_EQ(resultValues(), QStringList({"1 КБ", "2 КБ", "Проверьте журнал"}));
    EXPECT_EQ(page.state().startupResult->items.size(), 2) << "the previous results stay";
    const auto* ring = shown<ProgressRing>(&page, "statusRing");
    // A partly failed check leaves the ring short of the 1.0 that a complete one reaches.
    EXPECT_EQ(ring->fraction(), 0.72);
    EXPECT_EQ(ring->centreIcon(), "warning");
}

// An empty candidate list counts as a finished check with zero sizes, not as a failed one; only
// the badge tells that the source was unavailable.
TEST_F(SystemScanPageTest, WithoutTheBridgeTheCheckCompletesWithEmptyReadings) {
    SystemScanPage& page = startPage({});
    EXPECT_EQ(textOf("statusTitle"), "Проверка завершена");
    EXPECT_EQ(resultValues(), QStringList({"0 Б", "0 Б", "Защищено"}));
    EXPECT_EQ(shown<SourceBadge>(&page)->displayedText(), SourceBadge::textFor("unavailable", true));
}

TEST_F(SystemScanPageTest, TheLayoutIsCompactUpTo1100Wide) {
    const DryRunService withoutBridge(journal_, exclusions_, [] { return QStringList(); });
    // Both sides of the limit: 1100 is still compact with a ring of 88, and 1101 is wide with a
    // ring of 112.
    for (const auto& [width, ring, icon] : {std::tuple{1100, 88, "radar"}, std::tuple{1101, 112, "radar"}}) {
        SCOPED_TRACE(width);
        SystemScanPage page(withoutBridge);
        page.resize(width, 800);
        page.show();
        // Pending layout and resize events must be handled before sizes are read. start() is not
        // called here, so the badge still names the fixture source.
        QCoreApplication::processEvents();
        EXPECT_EQ(page.isCompact(), width <= 1100);
        const auto* statusRing = shown<ProgressRing>(&page, "statusRing");
        EXPECT_EQ(statusRing->width(), ring);
        EXPECT_EQ(statusRing->centreIcon(), icon);
        EXPECT_EQ(shown<SourceBadge>(&page)->displayedText(), SourceBadge::textFor("fixture", true));
    }
}

}  // namespace

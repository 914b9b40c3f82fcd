/*
 * Follows a browser close session from the question to the restart, with a scripted bridge and
 * scripted dialogs. begin() asks which browsers run, lets the person confirm, closes them and
 * returns a session that remembers what to start again. It returns nothing when the person
 * declines or a browser survives, and it throws when the close itself fails. The order of the
 * recorded bridge calls shows which of these paths was taken.
 */
#include "ui/pages/browsers/browser_close_session.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "bridge/cleanup_failures.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "scripted_prompts.h"
#include "shell/bridge_clients.h"
#include "ui/components/message_bar.h"

namespace {

// BUSY answers browser-busy before any close, AFTER once one was asked for;
// CLOSE answers close-browsers, RESTART restart-browsers.
std::shared_ptr<InMemoryBridge> browserBridge(const char* busy, const char* after, InMemoryReply close,
                                              InMemoryReply restart) {
    // The flag is shared through a pointer, so copies of the answering function agree on whether a
    // close was asked for. It is set even when the close answers with an error, which lets a test
    // describe a close that only partly worked.
    auto closed = std::make_shared<bool>(false);
    // The two JSON texts are captured as plain pointers, so callers must pass strings that outlive
    // the bridge; string literals do.
    return InMemoryBridge::answering([=](const QStringList& arguments) {
        const QString command = arguments.value(0);
        if (command == "close-browsers") {
            *closed = true;
            return close;
        }
        if (command == "restart-browsers") return restart;
        return InMemoryReply::answer({{"protocol_version", 1},
                                      {"status", "ok"},
                                      {"source", "core"},
                                      {"items", nlohmann::json::parse(*closed ? after : busy)}});
    });
}

const char* const kTwoRunning =
    R"([{"id": "chrome", "name": "Google Chrome", "process_count": 3}, {"id": "safari", "name": "Safari", "process_count": 1}])";
const InMemoryReply kClosed =
    InMemoryReply::parsed(R"({"protocol_version": 1, "status": "completed", "items": []})");
const InMemoryReply kRestarted =
    InMemoryReply::parsed(R"({"protocol_version": 1, "status": "completed", "failed": []})");

class BrowserCloseSessionTest : public BridgeClientTest {
  protected:
    std::optional<BrowserCloseSession> begin(std::shared_ptr<InMemoryBridge> bridge) {
        // The clients are kept in the fixture because the returned session needs the bridge again
        // for the restart, after begin() has returned.
        service_ = std::make_unique<BridgeClients>(journal_, exclusions_, std::move(bridge));
        view_.show();
        return blockingWait(BrowserCloseSession::begin(service_->browsers, prompts_, &view_));
    }

    QString shownMessage() const {
        const MessageBar* message = MessageBar::shownOver(&view_);
        return message != nullptr ? message->text() : QString();
    }

    ScriptedPrompts prompts_;
    QWidget view_;
    std::unique_ptr<BridgeClients> service_;
};

TEST_F(BrowserCloseSessionTest, NothingRunningAsksNothingAndRestoresNothing) {
    const auto bridge = browserBridge("[]", "[]", kClosed, kRestarted);
    const std::optional<BrowserCloseSession> session = begin(bridge);
    // No running browser still gives a session, only an empty one. This differs from no session at
    // all, which tells the caller not to go on.
    ASSERT_TRUE(session.has_value());
    EXPECT_TRUE(session->browserIds().isEmpty());
    EXPECT_TRUE(blockingWait(session->restore()).isEmpty());
    EXPECT_TRUE(prompts_.dialogs.isEmpty());
    EXPECT_EQ(bridge->calls(), QList<QStringList>{{"browser-busy"}});
}

TEST_F(BrowserCloseSessionTest, DecliningClosesNothing) {
    const auto bridge = browserBridge(kTwoRunning, "[]", kClosed, kRestarted);
    prompts_.answers = {false};
    EXPECT_FALSE(begin(bridge).has_value());
    ASSERT_EQ(prompts_.dialogs.size(), 1);
    EXPECT_EQ(prompts_.dialogs.first().title, QString("Закрыть браузеры перед очисткой?"));
    // The number of processes is shown for Chrome with 3, but left out for Safari with 1.
    EXPECT_TRUE(prompts_.dialogs.first().text.startsWith(
        "Сейчас работают: Google Chrome (3 процессов), Safari. Kalvor"));
    // Only the query was sent, so declining has touched no browser.
    EXPECT_EQ(bridge->calls(), QList<QStringList>{{"browser-busy"}});
}

TEST_F(BrowserCloseSessionTest, ConfirmedSessionRestartsTheClosedBrowsers) {
    const auto bridge = browserBridge(
        kTwoRunning, "[]", kClosed,
        InMemoryReply::parsed(R"({"protocol_version": 1, "status": "partial", "failed": ["safari"]})"));
    prompts_.answers = {true};
    const std::optional<BrowserCloseSession> session = begin(bridge);
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->browserIds(), (QStringList{"chrome", "safari"}));
    EXPECT_EQ(bridge->calls().last(), (QStringList{"close-browsers", "--force-residual", "--item-id",
                                                   "chrome", "--item-id", "safari"}));
    // A restart answered with "partial" is no exception; the browsers it lists as failed are named
    // in the message instead.
    blockingWait(session->restoreWithFeedback(&view_));
    EXPECT_EQ(bridge->calls().last(),
              (QStringList{"restart-browsers", "--item-id", "chrome", "--item-id", "safari"}));
    EXPECT_EQ(shownMessage(), "Не удалось снова запустить браузеры: safari. Откройте их вручную.");
}

// The close succeeds as a call but lists Safari as still running. Chrome, which did close, is
// started again, and no session is returned, so nothing is cleaned under a running browser.
TEST_F(BrowserCloseSessionTest, ASurvivorStopsTheSessionAfterTheOthersStartAgain) {
    const auto bridge = browserBridge(
        kTwoRunning, "[]",
        InMemoryReply::parsed(
            R"({"protocol_version": 1, "status": "completed", "items": [{"id": "safari", "name": "Safari"}]})"),
        kRestarted);
    prompts_.answers = {true};
    EXPECT_FALSE(begin(bridge).has_value());
    EXPECT_EQ(bridge->calls().last(), (QStringList{"restart-browsers", "--item-id", "chrome"}));
    // The first dialog is the question, the second tells the person which browser could not be
    // closed.
    ASSERT_EQ(prompts_.dialogs.size(), 2);
    EXPECT_EQ(prompts_.dialogs[1].title, QString("Браузер ещё работает"));
    EXPECT_EQ(prompts_.dialogs[1].text,
              QString("Не удалось завершить: Safari. Повторите очистку после закрытия браузера."));
}

// After a failed close the answer can't say what was closed, so the running browsers are asked for
// again. Chrome and Safari ran before and only Safari is left, so Chrome alone is restarted. That
// restart fails too, but its error must not hide the one from the close.
TEST_F(BrowserCloseSessionTest, AFailedCloseRestartsWhatIsClosedAndPassesTheCloseFailureOn) {
    const auto bridge =
        browserBridge(kTwoRunning, R"([{"id": "safari", "name": "Safari"}])",
                      InMemoryReply::error("browser_changed"), InMemoryReply::error("restart_failed"));
    prompts_.answers = {true};
    try {
        begin(bridge);
        ADD_FAILURE() << "the close failure was not passed on";
    } catch (const CodedError& error) {
        EXPECT_EQ(error.code(), QString("browser_changed"));
    }
    // The first two calls, the query and the close, are skipped to look only at the recovery.
    EXPECT_EQ(bridge->calls().mid(2),
              (QList<QStringList>{{"browser-busy"}, {"restart-browsers", "--item-id", "chrome"}}));
}

TEST_F(BrowserCloseSessionTest, AFailedRestartIsANoticeOfFourSeconds) {
    const auto bridge = browserBridge(kTwoRunning, "[]", kClosed, InMemoryReply::error("restart_failed"));
    prompts_.answers = {true};
    const std::optional<BrowserCloseSession> session = begin(bridge);
    ASSERT_TRUE(session.has_value());
    // The restart error is not thrown to the caller: it becomes a message over the view, without
    // names, since no list of failed browsers came back.
    blockingWait(session->restoreWithFeedback(&view_));
    const MessageBar* message = MessageBar::shownOver(&view_);
    // An ASSERT stops the test here, as the next lines use the pointer.
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Не удалось снова запустить браузеры. Откройте их вручную.");
    EXPECT_EQ(message->duration(), std::chrono::milliseconds(4000));
}

}  // namespace

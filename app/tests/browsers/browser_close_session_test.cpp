#include "ui/pages/browsers/browser_close_session.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "bridge/bridge_clients.h"
#include "bridge/cleanup_failures.h"
#include "fake_bridge.h"
#include "qt_printers.h"
#include "scripted_prompts.h"
#include "ui/components/message_bar.h"

namespace {

// BUSY answers browser-busy before any close, AFTER once one was asked for;
// CLOSE is the body of close-browsers, RESTART that of restart-browsers.
QString browserBridge(const char* busy, const char* after, const char* close, const char* restart) {
    return QStringLiteral(R"PY(
closed = any(json.loads(line)["args"][:1] == ["close-browsers"] for line in open(LOG))
def answer(items):
    emit({"protocol_version": 1, "status": "ok", "source": "core", "items": items})
if args[0] == "browser-busy":
    answer(%2 if closed else %1)
elif args[0] == "close-browsers":
    %3
elif args[0] == "restart-browsers":
    %4
)PY")
        .arg(QString::fromUtf8(busy), QString::fromUtf8(after), QString::fromUtf8(close),
             QString::fromUtf8(restart));
}

const char* const kTwoRunning =
    R"([{"id": "chrome", "name": "Google Chrome", "process_count": 3}, {"id": "safari", "name": "Safari", "process_count": 1}])";
const char* const kClosed = R"(emit({"protocol_version": 1, "status": "completed", "items": []}))";
const char* const kRestarted = R"(emit({"protocol_version": 1, "status": "completed", "failed": []}))";

class BrowserCloseSessionTest : public BridgeClientTest {
  protected:
    std::optional<BrowserCloseSession> begin(const FakeBridge& bridge) {
        service_ = std::make_unique<BridgeClients>(journal_, exclusions_, candidatesOf({bridge.path()}));
        view_.show();
        return blockingWait(BrowserCloseSession::begin(*service_, prompts_, &view_));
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
    const FakeBridge bridge(browserBridge("[]", "[]", kClosed, kRestarted));
    const std::optional<BrowserCloseSession> session = begin(bridge);
    ASSERT_TRUE(session.has_value());
    EXPECT_TRUE(session->browserIds().isEmpty());
    EXPECT_TRUE(blockingWait(session->restore()).isEmpty());
    EXPECT_TRUE(prompts_.dialogs.isEmpty());
    EXPECT_EQ(bridge.calls(), QList<QStringList>{{"browser-busy"}});
}

TEST_F(BrowserCloseSessionTest, DecliningClosesNothing) {
    const FakeBridge bridge(browserBridge(kTwoRunning, "[]", kClosed, kRestarted));
    prompts_.answers = {false};
    EXPECT_FALSE(begin(bridge).has_value());
    ASSERT_EQ(prompts_.dialogs.size(), 1);
    EXPECT_EQ(prompts_.dialogs.first().title, QString("Закрыть браузеры перед очисткой?"));
    EXPECT_TRUE(prompts_.dialogs.first().text.startsWith(
        "Сейчас работают: Google Chrome (3 процессов), Safari. Kalvor"));
    EXPECT_EQ(bridge.calls(), QList<QStringList>{{"browser-busy"}});
}

TEST_F(BrowserCloseSessionTest, ConfirmedSessionRestartsTheClosedBrowsers) {
    const FakeBridge bridge(
        browserBridge(kTwoRunning, "[]", kClosed,
                      R"(emit({"protocol_version": 1, "status": "partial", "failed": ["safari"]}))"));
    prompts_.answers = {true};
    const std::optional<BrowserCloseSession> session = begin(bridge);
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->browserIds(), (QStringList{"chrome", "safari"}));
    EXPECT_EQ(bridge.calls().last(), (QStringList{"close-browsers", "--force-residual", "--item-id", "chrome",
                                                  "--item-id", "safari"}));
    blockingWait(session->restoreWithFeedback(&view_));
    EXPECT_EQ(bridge.calls().last(),
              (QStringList{"restart-browsers", "--item-id", "chrome", "--item-id", "safari"}));
    EXPECT_EQ(shownMessage(), "Не удалось снова запустить браузеры: safari. Откройте их вручную.");
}

TEST_F(BrowserCloseSessionTest, ASurvivorStopsTheSessionAfterTheOthersStartAgain) {
    const FakeBridge bridge(browserBridge(
        kTwoRunning, "[]",
        R"(emit({"protocol_version": 1, "status": "completed", "items": [{"id": "safari", "name": "Safari"}]}))",
        kRestarted));
    prompts_.answers = {true};
    EXPECT_FALSE(begin(bridge).has_value());
    EXPECT_EQ(bridge.calls().last(), (QStringList{"restart-browsers", "--item-id", "chrome"}));
    ASSERT_EQ(prompts_.dialogs.size(), 2);
    EXPECT_EQ(prompts_.dialogs[1].title, QString("Браузер ещё работает"));
    EXPECT_EQ(prompts_.dialogs[1].text,
              QString("Не удалось завершить: Safari. Повторите очистку после закрытия браузера."));
}

TEST_F(BrowserCloseSessionTest, AFailedCloseRestartsWhatIsClosedAndPassesTheCloseFailureOn) {
    const FakeBridge bridge(browserBridge(kTwoRunning, R"([{"id": "safari", "name": "Safari"}])",
                                          R"(fail("browser_changed"))", R"(fail("restart_failed"))"));
    prompts_.answers = {true};
    try {
        begin(bridge);
        ADD_FAILURE() << "the close failure was not passed on";
    } catch (const CodedError& error) {
        EXPECT_EQ(error.code(), QString("browser_changed"));
    }
    EXPECT_EQ(bridge.calls().mid(2),
              (QList<QStringList>{{"browser-busy"}, {"restart-browsers", "--item-id", "chrome"}}));
}

TEST_F(BrowserCloseSessionTest, AFailedRestartIsANoticeOfFourSeconds) {
    const FakeBridge bridge(browserBridge(kTwoRunning, "[]", kClosed, R"(fail("restart_failed"))"));
    prompts_.answers = {true};
    const std::optional<BrowserCloseSession> session = begin(bridge);
    ASSERT_TRUE(session.has_value());
    blockingWait(session->restoreWithFeedback(&view_));
    const MessageBar* message = MessageBar::shownOver(&view_);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Не удалось снова запустить браузеры. Откройте их вручную.");
    EXPECT_EQ(message->duration(), std::chrono::milliseconds(4000));
}

}  // namespace

/*
 * Checks how StartupClient turns a request into bridge calls, a message for the user and journal
 * lines. Each test hands failureOf() a Python body for the fake bridge and a change to run, and
 * gets back the failure text, or an empty string on success. Every run gets a new bridge and
 * client, so bridge_->calls() shows the latest run only, while the journal gathers lines across
 * the runs of a test.
 */
#include <gtest/gtest.h>

#include "domain/startup/startup_failures.h"
#include "fake_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

// Has the full length of 64 characters; the same letter repeated 63 times is refused as an id.
const QString kId = QString(64, 'a');

// The values follow the field order of StartupItemResult. By default this is an enabled entry that
// may be changed.
StartupItemResult entry(const QString& id = kId, bool isMutable = true) {
    return {id,
            QStringLiteral("Agent"),
            QStringLiteral("User LaunchAgents"),
            QStringLiteral("/a.plist"),
            true,
            QStringLiteral("unknown"),
            isMutable};
}

// The fake bridge's python for a fresh listing holding ITEMS.
QString listing(const char* items, const char* source = R"(, "source": "core")") {
    // The source text brings its own leading comma, so passing "" removes the key and leaves valid
    // Python. Both values go into one arg() call, which fills the places in a single pass and does
    // not search the inserted text for further markers.
    return QString(R"(emit({"protocol_version": 1, "status": "ok"%1, "items": %2, "performance": None}))")
        .arg(source, items);
}

class StartupChangesTest : public BridgeClientTest {
  protected:
    // Runs CHANGE against a fake bridge with BODY; the message it failed with, or "" on success.
    template <typename Change>
    QString failureOf(const QString& body, Change change) {
        // Must come before the client, which is built from this bridge's path.
        bridge_ = std::make_unique<FakeBridge>(body);
        service_ = std::make_unique<BridgeClients>(journal_, exclusions_, candidatesOf({bridge_->path()}));
        try {
            // Blocks while the change is still in scope. That matters for lambdas that are
            // coroutines: their captures live in the lambda object, not in the coroutine's frame.
            blockingWait(change(service_->startup));
        } catch (const CodedError& error) {
            // Only coded errors become text; any other exception leaves this function and fails
            // the test.
            return error.message();
        }
        return {};
    }

    std::unique_ptr<FakeBridge> bridge_;
    std::unique_ptr<BridgeClients> service_;
};

TEST_F(StartupChangesTest, GuardedEntriesAreRefusedWithoutAProcess) {
    const QString refused = "Этот элемент защищён или требует прав администратора.";
    // One text covers three reasons: the entry is not mutable, its id is one character short, or
    // its id is empty.
    for (const StartupItemResult& guarded : {entry(kId, false), entry(QString(63, 'a')), entry(QString())}) {
        EXPECT_EQ(failureOf("fail()", [&](const StartupClient& s) { return s.removeStartup(guarded); }),
                  refused);
        EXPECT_EQ(
            failureOf("fail()", [&](const StartupClient& s) { return s.setStartupEnabled(guarded, false); }),
            refused);
        EXPECT_EQ(failureOf("fail()", [&](const StartupClient& s) { return s.openStartupLocation(guarded); }),
                  refused);
        EXPECT_TRUE(bridge_->calls().isEmpty());
    }
    // The path is trimmed before it is checked, so blanks and tabs count as no path.
    EXPECT_EQ(failureOf("fail()", [](const StartupClient& s) { return s.addStartupPath("  \t "); }),
              "Укажите путь к программе или файлу.");
    EXPECT_TRUE(bridge_->calls().isEmpty());
}

TEST_F(StartupChangesTest, BridgeCodesReachTheUserThroughTheTable) {
    struct Case {
        const char* code;
        QString message;
    };
    // A code is matched without the detail after its colon, so "rename_failed:Permission denied
    // (os error 13)" finds its text. Matching is case-sensitive: with a capital S, the first code
    // is unknown and gets the general text with the code in brackets.
    const Case cases[] = {
        {"startup_entry_changed", "Элемент автозагрузки изменился. Обновите список и повторите действие."},
        {"task_change_denied", "Для изменения этого элемента требуются права администратора."},
        {"startup_domain_unavailable", "Не удалось запросить права администратора для системной записи."},
        {"automation_write_failed",
         "Не удалось создать запись автозагрузки. Проверьте права текущей учётной записи."},
        {"rename_failed:Permission denied (os error 13)",
         "Не удалось изменить файл автозагрузки. Закройте использующую его программу и повторите."},
        {"Startup_entry_changed", "Не удалось изменить автозагрузку (Startup_entry_changed)."},
    };
    for (const Case& test : cases) {
        const QString body = QString("fail(\"%1\")").arg(test.code);
        EXPECT_EQ(failureOf(body, [](const StartupClient& s) { return s.setStartupEnabled(entry(), false); }),
                  test.message);
    }
    EXPECT_EQ(startupErrorMessage("timeout"), "Не удалось изменить автозагрузку (timeout).");
    // None of the refused changes leaves a line in the journal.
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(StartupChangesTest, AChangeIsVerifiedByAFreshListing) {
    const QString disabledId = QString(64, 'b');
    // The change is sent for the "a" id but answered with the "b" id, so the client must look for
    // the answered id in the listing, and find it disabled there. The opening piece ends in four
    // spaces because the listing call becomes the body of the else branch.
    const QString body =
        QString(R"(if args[0] == "set-startup":
    emit({"protocol_version": 1, "status": "completed", "source": "core", "id": "%1", "enabled": False})
else:
    )")
            .arg(disabledId) +
        listing(R"([{"id": "b" * 64, "name": "Agent.kalvor-disabled", "source": "User LaunchAgents",
        "path": "/a", "enabled": False, "impact": "unknown", "mutable": True}])");
    EXPECT_EQ(failureOf(body, [](const StartupClient& s) { return s.setStartupEnabled(entry(), false); }),
              "");
    EXPECT_EQ(bridge_->calls(), (QList<QStringList>{{"set-startup", "--id", kId, "--enabled", "false"},
                                                    {"startup", "--limit", "100"}}));
    // The name is that of the entry passed in, not "Agent.kalvor-disabled" from the listing.
    EXPECT_EQ(journal().last(), "startup:Agent|disabled|Автозагрузка отключена");
}

TEST_F(StartupChangesTest, UnconfirmedChangesHaveTheirOwnTexts) {
    const QString notConfirmed = "Ядро не подтвердило изменение автозагрузки.";
    const QString notVerified =
        "Не удалось подтвердить новое состояние автозагрузки. Обновите список и повторите действие.";
    const QString answered = R"(if args[0] == "set-startup":
    emit({"protocol_version": 1, "status": "completed", "source": "core", "id": "b" * 64, "enabled": %1})
else:
    )";
    const auto disable = [](const StartupClient& s) { return s.setStartupEnabled(entry(), false); };
    // Disabling was asked for but the bridge answers enabled: True, so the reply itself is
    // rejected. The next two runs answer False and fail at the listing step instead.
    EXPECT_EQ(failureOf(QString(answered).arg("True") + listing("[]"), disable), notConfirmed);
    // The listing no longer holds the answered id.
    EXPECT_EQ(failureOf(QString(answered).arg("False") + listing("[]"), disable), notVerified);
    // The listing fails.
    EXPECT_EQ(failureOf(QString(answered).arg("False") + "fail()", disable), notVerified);
    EXPECT_TRUE(journal().filter("startup:Agent").isEmpty());
}

TEST_F(StartupChangesTest, AddingSendsAndJournalsTheTrimmedPathAndReadsTheListingLeniently) {
    StartupScanResult scan;
    // Of the three elements, the bare 3 is skipped and the entry without id and mutable is kept
    // with an empty id, which leaves two items. The listing also has no source, and the result
    // still says "core".
    const QString body =
        listing(R"([3, {"id": "c" * 64, "name": "x", "source": "User LaunchAgents", "path": "/x",
        "enabled": True, "impact": "unknown", "mutable": True}, {"name": "y", "source": "User LaunchAgents",
        "path": "/y", "enabled": True, "impact": "unknown"}])",
                "");
    EXPECT_EQ(failureOf(body,
                        [&](const StartupClient& s) -> QCoro::Task<void> {
                            // A local of the coroutine, so the string lives until the awaited call
                            // has finished.
                            const QString path = QStringLiteral("  /Applications/Tool.app  ");
                            scan = co_await s.addStartupPath(path);
                        }),
              "");
    EXPECT_EQ(bridge_->calls(), (QList<QStringList>{{"add-startup", "--path", "/Applications/Tool.app"}}));
    EXPECT_EQ(scan.source, "core");
    EXPECT_EQ(scan.items.size(), 2);
    EXPECT_EQ(scan.items[1].id, "");
    EXPECT_EQ(journal().last(), "startup:add|enabled|/Applications/Tool.app");
}

TEST_F(StartupChangesTest, RemovalAndRevealAreJournaledWithTheEntryName) {
    // The two commands answer differently: removal returns a listing, and the reveal returns a
    // status with an id.
    const QString body = R"(if args[0] == "remove-startup":
    )" + listing("[]") + R"(
else:
    emit({"protocol_version": 1, "status": "completed", "source": "core", "id": "a" * 64, "enabled": True}))";
    EXPECT_EQ(failureOf(body, [](const StartupClient& s) { return s.removeStartup(entry()); }), "");
    EXPECT_EQ(failureOf(body, [](const StartupClient& s) { return s.openStartupLocation(entry()); }), "");
    EXPECT_EQ(journal().filter("startup:"),
              (QStringList{"startup:remove|completed|Agent", "startup:reveal|completed|Agent"}));
}

TEST_F(StartupChangesTest, PickingReadsOnlyThePath) {
    // Starts with a value, so finding it empty later proves that the call assigned it.
    std::optional<QString> picked = QString("unset");
    const auto pick = [&](const StartupClient& s) -> QCoro::Task<void> {
        picked = co_await s.pickStartupPath();
    };
    failureOf(R"(emit({"protocol_version": 1, "status": "selected", "source": "core", "path": "  "}))", pick);
    EXPECT_FALSE(picked);
    // The path is taken although the status says "cancelled", and it is trimmed at its ends only:
    // " /a b " gives "/a b". In the run before, a path of blanks counted as none although the
    // status was "selected".
    failureOf(R"(emit({"protocol_version": 1, "status": "cancelled", "source": "core", "path": " /a b "}))",
              pick);
    EXPECT_EQ(picked, QString("/a b"));
    // The protocol version is checked all the same: 2 is refused even with a usable path.
    EXPECT_EQ(failureOf(R"(emit({"protocol_version": 2, "status": "selected", "path": "/a"}))", pick),
              "Ядро вернуло неподдерживаемый ответ выбора файла.");
}

}  // namespace

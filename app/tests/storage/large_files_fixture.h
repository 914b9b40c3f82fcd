/*
 * Gives the large-file tests a session whose bridge lives in memory and answers from fields that
 * the test fills. A test sets items_, storages_ or failure_, opens the session and waits until it
 * is idle, then reads the state, the notices or the recorded bridge calls. The bridge looks at the
 * fields on each call, so a later change shows in the next answer. The scanner is a member of its
 * own, handed to the session by reference.
 */
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <optional>
#include <utility>

#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/storage/large_file_background_scanner.h"
#include "domain/storage/large_files_session.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "shell/bridge_clients.h"

namespace large_files_fixture {

using namespace std::chrono_literals;
using nlohmann::json;

inline constexpr qint64 kMebibyte = 1024 * 1024;
// The ids have 64 characters; the plan tests drop a shorter one.
inline const QString kStorageA(64, QLatin1Char('a'));
inline const QString kStorageB(64, QLatin1Char('b'));

// The name is the first letter of the id, so kStorageA is called "a". The cloud flag sets both the
// kind and the synchronized mark, which keeps the two in step.
inline json storage(const QString& id, const QString& mount, bool cloud) {
    return {{"id", id.toStdString()},
            {"name", id.left(1).toStdString()},
            {"mount", mount.toStdString()},
            {"kind", cloud ? "cloud_mount" : "network"},
            {"cloud_synchronized", cloud}};
}

// A large-file search over an in-memory bridge in a temporary HOME: the plan
// holds items_, the storage list storages_; an execution answers failure_ when
// it is set.
class LargeFilesSessionTest : public BridgeClientTest {
  protected:
    // The callback only keeps a pointer to the fixture, so it may be set up before a test has
    // filled the fields. The clients are built from the bridge and the scanner from the clients,
    // in the order of their declaration.
    LargeFilesSessionTest()
        : bridge_(
              InMemoryBridge::answering([this](const QStringList& arguments) { return answer(arguments); })),
          clients_(journal_, exclusions_, bridge_),
          scanner_(clients_.plans) {}

    void openSession(bool deletePermanently = false) {
        session_ = std::make_unique<LargeFilesSession>(clients_.plans, clients_.inspections, exclusions_,
                                                       scanner_, deletePermanently, systemWallClock(), 1h);
        // Connected before open(), so notices sent while opening are caught too.
        QObject::connect(
            session_.get(), &LargeFilesSession::noticed,
            [this](const QString& text, bool failure, const std::optional<SentenceTemplate>& sentence) {
                // Both lists grow together: the sentence at an index belongs to the notice at the
                // same index.
                notices_.append({text, failure});
                noticeSentences_.append(sentence);
            });
        session_->open();
        waitIdle();
    }

    // Waits for the scan and the storage list, which are tracked apart; the session counts as idle
    // once both are done.
    void waitIdle() {
        ASSERT_TRUE(runEventLoopUntil([this] {
            const LargeFilesState& state = session_->state();
            return !state.busy && !state.storagesLoading;
        }));
    }

    // Counts the streamed scans that reached the bridge, so a plan served without a new scan does
    // not raise it.
    qsizetype scans() const { return bridge_->callsOf("cleanup-plan-progress").size(); }

    QString file(const QString& name) const { return home_.path() + '/' + name; }

    InMemoryReply answer(const QStringList& arguments) {
        using namespace bridge_answers;
        const QString command = arguments.value(0);
        if (command == "cleanup-plan-progress") {
            // One progress line goes ahead of the plan, so each scan reports progress at least
            // once.
            const json progress{{"protocol_version", 1}, {"status", "progress"}, {"current_root", "/r"},
                                {"root_index", 1},       {"roots_total", 2},     {"entries_scanned", 512}};
            return {0,
                    {QByteArray::fromStdString(progress.dump()),
                     QByteArray::fromStdString(planPage(arguments, items_).dump())}};
        }
        if (command == "connected-storages") {
            return InMemoryReply::answer(
                {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}, {"items", storages_}});
        }
        if (command == "execute-cleanup") {
            // A set failure is returned before anything counts as removed. Otherwise the answer
            // covers as many files as the request selected.
            if (failure_) return InMemoryReply::error(*failure_);
            return InMemoryReply::answer(execution(arguments, selectedCount(arguments)));
        }
        return InMemoryReply::error("not_implemented");
    }

    json items_ = json::array();
    json storages_ = json::array();
    // Stays in force for each later execution until it is reset.
    std::optional<std::string> failure_;
    std::shared_ptr<InMemoryBridge> bridge_;
    BridgeClients clients_;
    LargeFileBackgroundScanner scanner_;
    std::unique_ptr<LargeFilesSession> session_;
    QList<std::pair<QString, bool>> notices_;
    // The sentence of each notice that has one.
    QList<std::optional<SentenceTemplate>> noticeSentences_;
};

}  // namespace large_files_fixture

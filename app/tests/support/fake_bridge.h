#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "bridge/bridge_runner.h"
#include "bridge_client_test.h"
#include "event_loop_wait.h"
#include "platform/blocking_wait.h"
#include "platform/held_child_process.h"
#include "temporary_home.h"

// Helpers every fake bridge script has at hand.
inline const char* const fakeBridgePrologue = R"PY(import json, os, signal, sys, time
args = sys.argv[1:]
HOME = os.environ.get("HOME", "")
with open(LOG, "a") as log:
    log.write(json.dumps({"args": args, "pid": os.getpid(), "home": HOME}) + "\n")

def option(name, default=None):
    return args[args.index(name) + 1] if name in args[:-1] else default

def emit(value):
    sys.stdout.write(json.dumps(value, ensure_ascii=False) + "\n")
    sys.stdout.flush()

def fail(code=None):
    answer = {"protocol_version": 1, "status": "error", "message": "failure"}
    if code is not None:
        answer["code"] = code
    emit(answer)
    sys.exit(2)

def plan_item(number, size=100, path=None):
    return {"id": "%064x" % number, "path": path or "%s/cache/item-%d" % (HOME, number),
            "display_name": "item-%d" % number, "display_path": "~/cache/item-%d" % number,
            "size": "%d Б" % size, "size_bytes": size, "action": "move_to_recycle_bin", "recoverable": True}

def plan_page(items, offset=0, has_more=False, digest="ab" * 32, source="core"):
    return {"protocol_version": 1, "status": "ok", "source": source, "rule_id": option("--rule"),
            "digest_sha256": digest, "total": "x", "total_bytes": sum(i["size_bytes"] for i in items),
            "requires_elevation": False, "skipped": 0, "truncated": False, "items": items,
            "offset": offset, "has_more": has_more}

def execution(status="completed", moved=1, items=None):
    return {"protocol_version": 1, "status": status, "source": "core", "rule_id": option("--rule"),
            "digest_sha256": option("--digest"), "planned": moved, "moved": moved, "skipped": 0,
            "failed": 0, "moved_bytes": 100 * moved, "moved_size": "%d Б" % (100 * moved),
            "items": items if items is not None else []}

)PY";

// A stand-in for the core bridge: a Python script in a folder of its own that
// logs every call (its arguments and process id) and then runs BODY.
class FakeBridge {
  public:
    explicit FakeBridge(const QString& body) {
        const QString script = QStringLiteral("#!/usr/bin/python3\nLOG = %1\n").arg(pythonText(logPath())) +
                               QString::fromUtf8(fakeBridgePrologue) + body + '\n';
        writeTestFile(path(), script.toUtf8());
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString folder() const { return folder_.path(); }
    QString path() const { return folder() + QStringLiteral("/kalvor_ravirov_core_bridge"); }

    // The argument vectors of every call, oldest first.
    QList<QStringList> calls() const { return logged<QStringList>("args"); }
    QList<qint64> pids() const { return logged<qint64>("pid"); }

  private:
    QString logPath() const { return folder() + QStringLiteral("/calls.jsonl"); }

    static QString pythonText(const QString& text) {
        return QString::fromStdString(nlohmann::json(text.toStdString()).dump());
    }

    template <typename T>
    QList<T> logged(const char* key) const {
        QList<T> values;
        for (const QByteArray& line : readTestFile(logPath()).split('\n')) {
            if (line.isEmpty()) continue;
            const nlohmann::json entry = nlohmann::json::parse(line.toStdString());
            if constexpr (std::is_same_v<T, QStringList>) {
                QStringList arguments;
                for (const auto& argument : entry.at(key)) arguments.append(QString::fromStdString(argument));
                values.append(arguments);
            } else {
                values.append(entry.at(key).get<T>());
            }
        }
        return values;
    }

    QTemporaryDir folder_;
};

inline BridgeCandidates candidatesOf(std::initializer_list<QString> paths) {
    return [list = QStringList(paths)] { return list; };
}

// True when no process with this id is left (it was reaped).
inline bool processGone(qint64 pid) { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

// Runs the event loop until the application holds no child any more, so no
// bridge call comes back to services a test is about to tear down.
inline bool settleChildProcesses() {
    return runEventLoopUntil([] { return HeldChildProcess::count() == 0; });
}

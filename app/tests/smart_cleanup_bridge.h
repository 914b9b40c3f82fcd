#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include "fake_bridge.h"

// A core bridge stand-in for smart cleanup, driven by a JSON configuration:
//   "plans": rule id -> list of pages, each a list of [item number, size, path or null];
//   "fresh": rule id -> page index (as text) -> the items that page holds when it is
//            asked for again;
//   "trash_bytes": what the monitor reading reports; "busy": the running browsers
//   (an empty list once close-browsers ran); "fail": commands that answer an error.
// Pages other than the last say that more follow; items are those of plan_item.
inline FakeBridge smartCleanupBridge(const nlohmann::json& config) {
    const QString body = QStringLiteral("CONFIG = json.loads(%1)\n")
                             .arg(QString::fromStdString(nlohmann::json(config.dump()).dump())) +
                         QStringLiteral(R"PY(
def calls_of(word, rule=None, offset=None):
    count = 0
    for line in open(LOG):
        called = json.loads(line)["args"]
        if called[:1] != [word]: continue
        if rule is not None and (called[called.index("--rule") + 1] != rule): continue
        if offset is not None and (called[called.index("--offset") + 1] != offset): continue
        count += 1
    return count

def items_of(listed):
    return [plan_item(number, size, path) for number, size, path in listed]

command = args[0]
if command in CONFIG.get("fail", []):
    fail("scan_failed")
if command == "cleanup-plan":
    rule = option("--rule")
    offset = int(option("--offset"))
    index = offset // int(option("--limit"))
    pages = CONFIG["plans"].get(rule, [[]])
    listed = pages[index]
    fresh = CONFIG.get("fresh", {}).get(rule, {})
    if calls_of("cleanup-plan", rule, option("--offset")) > 1 and str(index) in fresh:
        listed = fresh[str(index)]
    emit(plan_page(items_of(listed), offset=offset, has_more=index + 1 < len(pages)))
elif command == "execute-cleanup":
    bitmap = bytes.fromhex(option("--selection-bitmap"))
    emit(execution(moved=sum(bin(byte).count("1") for byte in bitmap)))
elif command == "system-monitor":
    emit({"protocol_version": 1, "status": "ok", "source": "core",
          "snapshot": {"trash_bytes": CONFIG.get("trash_bytes", 0)}})
elif command == "browser-busy":
    busy = [] if calls_of("close-browsers") else CONFIG.get("busy", [])
    emit({"protocol_version": 1, "status": "ok", "source": "core", "items": busy})
elif command == "close-browsers":
    emit({"protocol_version": 1, "status": "completed", "source": "core", "items": []})
elif command == "restart-browsers":
    emit({"protocol_version": 1, "status": "completed", "source": "core", "failed": []})
elif command == "empty-trash":
    emit({"protocol_version": 1, "status": "completed", "source": "core", "removed_bytes": 4096,
          "removed_size": "4 КБ", "remaining_bytes": 0, "snapshot": {"trash_bytes": 0}})
else:
    fail("unsupported_command")
)PY");
    return FakeBridge(body);
}

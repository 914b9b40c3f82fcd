#pragma once

#include "bridge/bridge_runner.h"

class ActivityLogService;

// Records the bridge runner's entries in JOURNAL (a copy of it, so the recorder
// outlives the journal it was made from), without waiting for the writes.
BridgeRecorder journalRecorder(const ActivityLogService& journal);

#pragma once

class QWidget;
struct SmartCleanupState;

// The view of a run under way: a spinner, the status line and the step count.
QWidget* smartCleanupRunningView(const SmartCleanupState& state, QWidget* parent);
// The result of a run: what was deleted, moved, skipped and failed.
QWidget* smartCleanupFinishedView(const SmartCleanupState& state, QWidget* parent);
// The spinner shown while the plans are fetched.
QWidget* smartCleanupPreparingView(QWidget* parent);

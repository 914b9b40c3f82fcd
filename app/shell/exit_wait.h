#pragma once

class QWidget;

// Ends the application's child processes before the process exits: read-only
// requests are stopped, changing ones are waited for until their own limits
// while a small window over WINDOW says so, then stopped too. Called once the
// event loop has returned.
void endChildProcessesBeforeExit(QWidget* window);

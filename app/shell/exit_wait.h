#pragma once

class QWidget;
class TerminationSignal;

// Ends the application's child processes before the process exits: read-only
// requests are stopped, changing ones are waited for until their own limits
// while a small window over WINDOW says so, then stopped too. Called once the
// event loop has returned.
void endChildProcessesBeforeExit(QWidget* window);

// SIGTERM ends the event loop as the application's own quit does. One that
// comes during the exit wait changes nothing: the quit is under way already.
void quitOnTermination(const TerminationSignal& termination);

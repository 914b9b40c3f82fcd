#pragma once

#include <QString>

// How a system tool's output is shown. The Windows diagnostics of the shared
// tool set get a sentence of their own; the tools this platform runs are shown
// as they answered.
namespace system_tool_output {

// True for the Windows diagnostics whose output is turned into a sentence.
bool isWindowsSystemDiagnostic(const QString& command);

// The user's sentence for a Windows diagnostic's outcome.
QString humanizeWindowsSystemToolOutput(const QString& command, bool success, int exitCode,
                                        const QString& output);

// The tool's report with progress lines and extra blank space removed, or a
// notice when it came in an encoding it cannot be shown in.
QString safeWindowsTechnicalDetails(const QString& output);

// Windows refused a new restore point because a recent one exists.
bool restorePointFrequencyLimited(const QString& output);

}  // namespace system_tool_output

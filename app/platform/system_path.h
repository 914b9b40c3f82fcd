#pragma once

#include <QString>

// The one place the application resolves a fixed macOS path (a tool or a system
// folder). On macOS the path is returned as it is. Elsewhere a macOS tool is
// mapped to its stand-in in the `substitutes` folder beside the running program
// (a stand-in with nothing to stand on fails as a missing tool does), a tool
// whose Debian program is the same program (shasum) stays as it is, and any
// other tool becomes the empty text, which no process can start; folders stay
// as they are. Test builds let KALVOR_TEST_SYSTEM_ROOT prefix every fixed path.
QString systemPath(const QString& macosPath);

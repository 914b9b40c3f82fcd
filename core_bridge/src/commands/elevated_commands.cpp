#include "commands/commands.h"

namespace bridge {

// Elevated plans run through a Windows service; this platform elevates through
// the helper instead, so the words are answered at once.
Answer arm_elevated_windows_only(const Request&) {
    return ErrorAnswer{"windows_only", "UAC elevated plans are available only on Windows"};
}

}  // namespace bridge

#pragma once

namespace bridge {

// From here on the bridge ends when it is told to stop (SIGTERM) and when the
// process that started it dies, and the tools it is running end with it:
// killed by their process groups, whatever they started included. Called
// first thing in main.
void end_with_tools_when_stopped();

}  // namespace bridge

/*
 * Passes the arguments after argv[0] to dispatch, whose result becomes the exit status.
 */
#include "frame/dispatch.h"
#include "platform/stop_signal.h"

int main(int argc, char** argv) {
    bridge::end_with_tools_when_stopped();
    const bridge::Arguments args(argv + 1, argv + argc);
    return bridge::dispatch(args);
}

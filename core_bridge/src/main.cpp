#include "dispatch.h"

int main(int argc, char** argv) {
    bridge::Arguments args(argv + 1, argv + argc);
    bridge::dispatch(args);
    return 0;
}

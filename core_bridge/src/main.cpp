#include "frame/dispatch.h"

int main(int argc, char** argv) {
    const bridge::Arguments args(argv + 1, argv + argc);
    return bridge::dispatch(args);
}

#include <cstdio>
#include <cstring>
#include <string_view>

#include "tools.h"

// Picks the stand-in by the name this program was started under. A name with
// no stand-in exits as a missing tool would.
int main(int argc, char** argv) {
    const char* slash = std::strrchr(argv[0], '/');
    const std::string_view name = slash != nullptr ? slash + 1 : argv[0];
    for (const auto& tool : substitutes::kTools) {
        if (tool.name == name) return tool.run(argc, argv, stdout, stderr);
    }
    return 127;
}

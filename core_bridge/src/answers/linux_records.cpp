/*
 * Fills the Linux records with their default values and adds the processor architecture, which is
 * chosen at compile time from the compiler's predefined macros.
 */
#include "answers/linux_records.h"

namespace bridge {
namespace {

// Building for another processor stops with an error, so supporting one needs a new branch here.
constexpr const char* build_architecture() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#else
#error "unsupported processor architecture"
#endif
}

}  // namespace

LinuxEnvironmentRecord linux_environment() {
    LinuxEnvironmentRecord record;
    record.architecture = build_architecture();
    return record;
}

LinuxCapabilitiesRecord linux_capabilities() { return {}; }

}  // namespace bridge

#include "shell/only_copy.h"

#include "shell/start_switches.h"

OnlyCopy claimOnlyCopy(const QStringList& arguments) {
    if (readStartSwitches(arguments).mode != StartSwitches::Mode::Shell) return {};
    std::unique_ptr<SingleInstance> claim = SingleInstance::claim();
    const bool anotherRuns = claim == nullptr;
    return {anotherRuns, std::move(claim)};
}

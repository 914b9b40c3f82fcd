/*
 * Resolves paths through the file system and tests for directories; a path that cannot be resolved
 * gives nothing.
 */
#include "ravirov_core/canonical_path.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace ravirov {

std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    // Given a null buffer, realpath allocates the result with malloc, so free has to release it.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::filesystem::path(resolved.get());
}

bool is_existing_directory(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace ravirov

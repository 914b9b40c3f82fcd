#pragma once

#include <filesystem>

namespace bridge {

enum class RevealOutcome {
    shown,
    not_revealable,  // gone, a link, or neither a folder nor a regular file
    open_failed,     // the reveal tool failed, or hung past its limit
};

// Shows a file or folder (not followed through links) in the file manager with `open -R`.
RevealOutcome reveal_item(const std::filesystem::path& path);

}  // namespace bridge

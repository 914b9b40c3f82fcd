#pragma once

#include <dirent.h>

#include <memory>

namespace bridge {

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// An open directory stream, closed when it goes out of scope.
using FolderHandle = std::unique_ptr<DIR, CloseFolder>;

}  // namespace bridge

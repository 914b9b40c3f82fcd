#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bridge_runner.h"

namespace bridge_test {

// An environment that names no usable home folder, as a change of the one
// run_bridge gives; `careless_home` is the folder a reader taking the
// variables as they are would have used as the home.
struct HomelessEnvironment {
    std::string name;
    std::map<std::string, std::string> set;
    std::set<std::string> unset;
    std::filesystem::path careless_home;
};

// A working folder, `work` in the temporary folder, holding bait files where
// an empty or a relative ("rel") home would put the user's files, and the same
// bait in the temporary home, which an empty USERPROFILE hides. Requests run
// from inside the working folder while the bait lives.
class HomeBait {
  public:
    explicit HomeBait(const TempHome& temp);
    ~HomeBait();
    HomeBait(const HomeBait&) = delete;
    HomeBait& operator=(const HomeBait&) = delete;

    const std::filesystem::path& working_folder() const { return working_folder_; }

    // Writes the file at this path below each home a careless reader would take.
    void place(const std::filesystem::path& relative, const std::string& bytes) const;

    // HOME unset, empty and relative (USERPROFILE unset), and USERPROFILE
    // empty beside the temporary HOME.
    std::vector<HomelessEnvironment> environments() const;

    // Every entry below the working folder and the temporary home: a file
    // with its bytes, a folder as "folder", a link as "link to" its target.
    std::map<std::string, std::string> tree() const;

  private:
    std::filesystem::path home_;
    std::filesystem::path working_folder_;
    std::filesystem::path previous_folder_;
};

}  // namespace bridge_test

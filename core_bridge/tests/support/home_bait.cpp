/*
 * Puts the test into a working folder of its own and plants the same files wherever a wrongly read
 * home variable would lead. The constructor moves the whole process there and the destructor moves
 * it back, so relative paths resolve inside that folder meanwhile. Comparing two tree() results
 * shows what a request changed.
 */
#include "home_bait.h"

#include <fstream>
#include <iterator>

namespace bridge_test {
namespace fs = std::filesystem;

namespace {

std::string entry_text(const fs::directory_entry& entry) {
    // Links are tested first, because is_directory follows them and would record a link to a
    // folder as a folder.
    if (entry.is_symlink()) return "link to " + fs::read_symlink(entry.path()).string();
    if (entry.is_directory()) return "folder";
    std::ifstream file(entry.path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void add_tree(const fs::path& root, std::map<std::string, std::string>& entries) {
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        entries[it->path().string()] = entry_text(*it);
    }
}

}  // namespace

HomeBait::HomeBait(const TempHome& temp)
    : home_(temp.home()), working_folder_(temp.root() / "work"), previous_folder_(fs::current_path()) {
    fs::create_directories(working_folder_ / "rel");
    fs::current_path(working_folder_);
}

HomeBait::~HomeBait() { fs::current_path(previous_folder_); }

void HomeBait::place(const fs::path& relative, const std::string& bytes) const {
    for (const auto& home : {working_folder_, working_folder_ / "rel", home_}) {
        fs::create_directories((home / relative).parent_path());
        std::ofstream(home / relative, std::ios::binary) << bytes;
    }
}

std::vector<HomelessEnvironment> HomeBait::environments() const {
    return {
        {"HOME unset", {}, {"HOME"}, working_folder_},
        {"HOME empty", {{"HOME", ""}}, {}, working_folder_},
        {"HOME relative", {{"HOME", "rel"}}, {}, working_folder_ / "rel"},
        {"USERPROFILE empty", {{"USERPROFILE", ""}}, {}, home_},
    };
}

std::map<std::string, std::string> HomeBait::tree() const {
    std::map<std::string, std::string> entries;
    add_tree(working_folder_, entries);
    add_tree(home_, entries);
    return entries;
}

}  // namespace bridge_test

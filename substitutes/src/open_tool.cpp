// open -R PATH: shows the item in the file manager. The freedesktop opener
// cannot select an item, so it opens the folder that holds it.
// open -a NAME: starts an application (open_application.h).
// open URL: hands one https address to the freedesktop opener; nothing else
// (a file, another scheme) is opened this way.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "linux_source.h"
#include "open_application.h"
#include "tools.h"

namespace substitutes {

namespace {

int open_with_desktop_opener(const std::string& target) {
    const std::string opener = source_path("/usr/bin/xdg-open").string();
    char* const arguments[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(target.c_str()), nullptr};
    ::execv(opener.c_str(), arguments);
    return 1;  // no opener installed: fail as a missing tool would
}

bool is_https_address(std::string_view argument) {
    constexpr std::string_view scheme = "https://";
    return argument.size() > scheme.size() && argument.substr(0, scheme.size()) == scheme;
}

}  // namespace

int open_main(int argc, char** argv, std::FILE*, std::FILE* err) {
    if (argc == 3 && std::string_view(argv[1]) == "-a") return open_application(argv[2], err);
    if (argc == 2 && is_https_address(argv[1])) return open_with_desktop_opener(argv[1]);
    if (argc != 3 || std::string_view(argv[1]) != "-R") return 1;
    const std::string folder = std::filesystem::path(argv[2]).parent_path().string();
    if (folder.empty()) return 1;
    return open_with_desktop_opener(folder);
}

}  // namespace substitutes

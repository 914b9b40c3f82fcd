/*
 * Builds launch agent property lists and installs them in the user's agents folder. A caller
 * escapes its text, joins it into a dict body and has that wrapped in the fixed head and tail.
 * Installing then writes the content to a temporary file, flushes it, and renames it over the
 * agent, reporting which of the two steps failed.
 */
#include "startup/launch_agent_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "kalvor_posix/file_io.h"
#include "kalvor_posix/home_folder.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kFrameHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict>";
constexpr std::string_view kFrameTail = "</dict></plist>\n";

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// matched again: in "a&b" the match at 1 becomes "&amp;" and the search goes on at 6, the "b".
// `from` must not be empty, as an empty text matches everywhere.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// 0 once the whole content is on disk, else the errno.
int write_new_file(const fs::path& path, std::string_view content) {
    // O_TRUNC clears what an interrupted earlier run may have left; O_NOFOLLOW makes the open fail
    // if the last path component is a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = posix::write_all(fd, content);
    // Flushed before the caller's rename, so that a crash does not leave the agent's name on a
    // file without its data. The descriptor is closed in either case, and the first error wins.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

std::string xml_escape(std::string_view text) {
    std::string escaped(text);
    replace_all(escaped, "&", "&amp;");
    replace_all(escaped, "<", "&lt;");
    replace_all(escaped, ">", "&gt;");
    replace_all(escaped, "\"", "&quot;");
    replace_all(escaped, "'", "&apos;");
    return escaped;
}

bool is_xml_text(std::string_view text) {
    const bool has_excluded_control = std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    return ravirov::is_valid_utf8(text) && !has_excluded_control &&
           text.find("\xEF\xBF\xBE") == std::string_view::npos &&
           text.find("\xEF\xBF\xBF") == std::string_view::npos;
}

// The body is inserted as it is, so its text must already be escaped.
std::string launch_agent_content(std::string_view dict_body) {
    std::string content(kFrameHead);
    content += dict_body;
    content += kFrameTail;
    return content;
}

std::variant<fs::path, std::string> launch_agents_folder() {
    const auto home = posix::home_folder();
    if (!home) return std::string("home_missing");
    const auto folder = *home / "Library/LaunchAgents";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) return std::string("launch_agents_unavailable");
    return folder;
}

std::optional<AgentInstallFailure> install_launch_agent(const fs::path& agent_file,
                                                        std::string_view content) {
    // The temporary file sits beside the agent, hence on the same file system, which rename needs
    // in order to replace the old file in one step.
    const fs::path temporary = agent_file.string() + ".kalvor-tmp";
    if (const int error = write_new_file(temporary, content)) {
        return AgentInstallFailure{AgentInstallFailure::Step::write, error};
    }
    if (::rename(temporary.c_str(), agent_file.c_str()) != 0) {
        return AgentInstallFailure{AgentInstallFailure::Step::rename, errno};
    }
    return std::nullopt;
}

}  // namespace bridge

/*
 * Makes real NTFS volumes for the tests by running system tools on an image file in a temporary
 * folder. NtfsImage owns the folder, and its methods go through run_tool, which turns a failed
 * tool into an exception. A volume has to be formatted before files are copied in or its details
 * are read. labelled_number picks single figures out of the printed text.
 */
#include "ntfs_image.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace ravirov::ntfs::testing {

namespace {

// Runs a tool by absolute path with an argument vector; its standard output
// is returned, its standard error dropped. Throws when it does not succeed.
std::string run_tool(const std::string& name, const std::vector<std::string>& arguments) {
    const std::optional<std::filesystem::path> program = find_system_tool(name);
    if (!program) throw std::runtime_error(name + " is not installed");
    std::vector<std::string> words = {program->string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings in words, so that vector must stay unchanged until the
    // spawn. The null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::array<int, 2> pipe_ends{};
    if (pipe(pipe_ends.data()) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or the read loop would never see the end of the
    // output.
    close(pipe_ends[1]);

    std::string output;
    std::array<char, 4096> chunk{};
    // The output is drained before waiting, because a child that fills the pipe would block and
    // never exit. If the spawn failed, no writer is left and the loop ends at once.
    for (ssize_t got; (got = read(pipe_ends[0], chunk.data(), chunk.size())) > 0;)
        output.append(chunk.data(), got);
    close(pipe_ends[0]);
    if (spawned != 0) throw std::runtime_error("could not start " + name);
    int status = 0;
    waitpid(child, &status, 0);
    // A tool ended by a signal counts as failed too, not only one with a nonzero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(name + " failed");
    return output;
}

}  // namespace

std::optional<std::filesystem::path> find_system_tool(const std::string& name) {
    // Only these folders are searched, in this order, so the caller's PATH has no influence.
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::string missing_system_tools(const std::vector<std::string>& names) {
    std::string missing;
    for (const std::string& name : names) {
        if (!find_system_tool(name)) missing += (missing.empty() ? "" : " ") + name;
    }
    return missing;
}

NtfsImage::NtfsImage() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvor-ntfs-image-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    image_ = folder_ / "volume.img";
}

NtfsImage::~NtfsImage() {
    // With an error code, remove_all reports a failed removal there instead of throwing a
    // filesystem error out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void NtfsImage::format(std::uint64_t size, const std::vector<std::string>& mkntfs_arguments) {
    // truncate keeps the contents of an existing file, so the old image goes first. Removing a
    // file that does not exist is no error.
    std::filesystem::remove(image_);
    run_tool("truncate", {"-s", std::to_string(size), image_.string()});
    std::vector<std::string> arguments = {"-F", "-f", "-q"};
    arguments.insert(arguments.end(), mkntfs_arguments.begin(), mkntfs_arguments.end());
    arguments.push_back(image_.string());
    run_tool("mkntfs", arguments);
}

void NtfsImage::copy_in_files(int count) {
    const std::filesystem::path source = folder_ / "source.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ntfscp reads it.
    std::ofstream(source) << "small file copied into the volume\n";
    for (int i = 0; i < count; ++i) {
        run_tool("ntfscp", {image_.string(), source.string(), "file-" + std::to_string(i) + ".txt"});
    }
}

std::string NtfsImage::ntfsinfo_mft() const { return run_tool("ntfsinfo", {"-m", image_.string()}); }

std::vector<std::uint8_t> NtfsImage::bytes() const {
    std::ifstream in(image_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::uint64_t> labelled_number(const std::string& text, const std::string& label) {
    // The label must start a line, apart from leading blanks, so it cannot match the end of a
    // longer label. It goes into the pattern unescaped, so characters special to a regex would act
    // as such. "Sector Size: 512" gives 512 from the second group.
    const std::regex pattern("(^|\\n)\\s*" + label + ": ([0-9]+)");
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) return std::nullopt;
    return std::stoull(match[2].str());
}

}  // namespace ravirov::ntfs::testing

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bridge_test {

// Sets environment variables for its lifetime and puts the old values back.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

  private:
    void remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> saved_;
};

// A real child process whose command line is a browser's executable path
// alone: /bin/cat started through a link of that name, reading a pipe the
// test holds open. It ends on SIGTERM unless told to ignore it, as a browser
// refusing to quit would. A copied sleeper is a copy of /bin/cat at that path
// instead: the kernel names a linked program by the link's target. With a
// user, it runs as that user (and group) instead of the test's.
class BrowserSleeper {
  public:
    enum class Placement { linked, copied };
    BrowserSleeper(const std::filesystem::path& link, bool ignores_quit,
                   Placement placement = Placement::linked, std::optional<uid_t> user = std::nullopt);
    ~BrowserSleeper();
    BrowserSleeper(const BrowserSleeper&) = delete;
    BrowserSleeper& operator=(const BrowserSleeper&) = delete;

    pid_t pid() const { return pid_; }
    // True once the process has ended (it is reaped then).
    bool ended();

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool reaped_ = false;
};

// A test system root holding the real stand-ins of ps, kill, osascript and
// open, and a process source (proc/) that shows only the test's own browsers:
// each is a link to the real /proc entry, so an ended browser disappears.
// KALVOR_TEST_SYSTEM_ROOT points at it while it lives.
class BrowserSystem {
  public:
    explicit BrowserSystem(const std::filesystem::path& folder);

    const std::filesystem::path& root() const { return root_; }

    // Starts a browser named like `executable_name` (in a folder of its own).
    BrowserSleeper& start(const std::string& executable_name, bool ignores_quit = false);
    // Lists a process started elsewhere in the process source.
    void show(pid_t pid);
    // Replaces a stand-in with a shell script (the text after "#!/bin/sh").
    void replace_tool(const std::string& macos_path, const std::string& script);

  private:
    std::filesystem::path root_;
    std::filesystem::path programs_;
    ScopedEnvironment environment_;
    std::vector<std::unique_ptr<BrowserSleeper>> sleepers_;
};

// Writes an executable shell script.
void write_script(const std::filesystem::path& path, const std::string& body);

}  // namespace bridge_test

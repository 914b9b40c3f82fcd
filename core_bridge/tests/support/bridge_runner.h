#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bridge_test {

// What one run of the bridge printed and how it ended.
struct BridgeRun {
    std::string out;
    std::string err;
    int exit_status = -1;

    std::vector<std::string> lines() const;
};

// A private temporary folder with `home/` and `tmp/` inside, removed afterwards.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path tmp() const { return root_ / "tmp"; }

    // Creates a file with the given size (filled with 'x') and its parents.
    std::filesystem::path write_file(const std::filesystem::path& relative, std::size_t size) const;

  private:
    std::filesystem::path root_;
};

// Runs a program with exactly the given environment (nothing inherited).
BridgeRun run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment);

// The bridge with HOME and TMPDIR in the temporary home, PATH, USERPROFILE unset,
// plus `extra` (which may override those), less the variables named in `unset`.
BridgeRun run_bridge(const TempHome& home, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& extra = {},
                     const std::set<std::string>& unset = {});

// The same request answered in this test process through bridge::answer_command,
// with the environment run_bridge gives the program (this process's own is
// replaced). `out` holds the progress lines and the answer, each with its line
// break, after anything written to standard output directly; `err` holds what
// was written to standard error meanwhile; the exit status is the program's.
// For the logic of a command; the frame itself is tested with run_bridge.
BridgeRun answer_in_process(const TempHome& home, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& extra = {},
                            const std::set<std::string>& unset = {});

std::string bridge_path();

}  // namespace bridge_test

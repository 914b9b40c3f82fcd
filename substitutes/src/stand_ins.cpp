#include "substitutes/stand_ins.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools.h"

namespace substitutes {
namespace {

// A stream that collects what is written to it; its text is whole once closed.
class TextStream {
  public:
    TextStream() : stream_(::open_memstream(&buffer_, &size_)) {}
    ~TextStream() {
        close();
        std::free(buffer_);
    }
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    std::FILE* get() const { return stream_; }

    std::string text() {
        close();
        return buffer_ != nullptr ? std::string(buffer_, size_) : std::string();
    }

  private:
    void close() {
        if (stream_ != nullptr) std::fclose(stream_);
        stream_ = nullptr;
    }

    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

}  // namespace

std::optional<StandInRun> run_in_process(const std::string& program,
                                         const std::vector<std::string>& arguments) {
    const std::string_view name = std::string_view(program).substr(program.rfind('/') + 1);
    const auto tool = std::find_if(kTools.begin(), kTools.end(), [&](const Tool& known) {
        return known.name == name && known.runs_in_process;
    });
    if (tool == kTools.end()) return std::nullopt;
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    TextStream out;
    TextStream err;
    if (out.get() == nullptr || err.get() == nullptr) return std::nullopt;
    StandInRun run;
    run.exit_status = tool->run(static_cast<int>(storage.size()), argv.data(), out.get(), err.get());
    run.out = out.text();
    run.err = err.text();
    return run;
}

}  // namespace substitutes

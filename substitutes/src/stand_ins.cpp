#include "substitutes/stand_ins.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "tools.h"

namespace substitutes {
namespace {

// A stream that collects what is written to it; its text is whole once closed.
// Unbuffered, it allocates nothing before the first byte, where open_memstream
// zeroes 8 KiB per stream: a monitor reading runs eight tools with two each.
class TextStream {
  public:
    TextStream() : stream_(::fopencookie(&text_, "w", {nullptr, &append, nullptr, nullptr})) {
        if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IONBF, 0);
    }
    ~TextStream() { close(); }
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    std::FILE* get() const { return stream_; }

    std::string text() {
        close();
        return std::move(text_);
    }

  private:
    // No exception may pass through the C library: a text that cannot grow is
    // the stream's write error, as it was open_memstream's.
    static ssize_t append(void* cookie, const char* bytes, std::size_t size) {
        try {
            static_cast<std::string*>(cookie)->append(bytes, size);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        return static_cast<ssize_t>(size);
    }

    void close() {
        if (stream_ != nullptr) std::fclose(stream_);
        stream_ = nullptr;
    }

    std::string text_;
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

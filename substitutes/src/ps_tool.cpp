// ps -A|-x -o KEYWORDS: the process table from /proc. It stands in for the
// Linux ps because the macOS keywords differ: `comm` is the executable's full
// path (an application's bundle is read from it), not the short command name.
// -x lists the user's own processes, -A everyone's, and so does the combined
// BSD form -ax (as in "-axo pid=,comm=").
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/folder_handle.h"
#include "linux_source.h"
#include "process_table.h"
#include "tools.h"

namespace substitutes {
namespace {

enum class Keyword { kPid, kRss, kCpu, kComm, kArgs };

struct Column {
    Keyword keyword;
    std::string header;
};

struct Process {
    unsigned long pid = 0;
    std::uint64_t resident_kib = 0;
    double cpu_percent = 0.0;
    std::string command_path;
    std::string arguments;
};

struct Selection {
    bool own_processes_only = false;
    bool with_command_paths = false;
    bool with_arguments = false;
};

std::optional<Keyword> keyword_named(std::string_view name) {
    if (name == "pid") return Keyword::kPid;
    if (name == "rss") return Keyword::kRss;
    if (name == "%cpu" || name == "pcpu") return Keyword::kCpu;
    if (name == "comm") return Keyword::kComm;
    if (name == "args") return Keyword::kArgs;
    return std::nullopt;
}

const char* default_header(Keyword keyword) {
    switch (keyword) {
        case Keyword::kPid:
            return "PID";
        case Keyword::kRss:
            return "RSS";
        case Keyword::kCpu:
            return "%CPU";
        case Keyword::kComm:
            return "COMM";
        case Keyword::kArgs:
            return "ARGS";
    }
    return "";
}

// "rss=,%cpu=,comm=": keywords separated by commas, each with an optional
// "=HEADER" (an empty header hides the header line).
bool add_columns(std::string_view list, std::vector<Column>& columns, std::FILE* err) {
    while (true) {
        const auto comma = list.find(',');
        const auto item = list.substr(0, comma);
        const auto equals = item.find('=');
        const auto name = item.substr(0, equals);
        const auto keyword = keyword_named(name);
        if (!keyword) {
            std::fprintf(err, "ps: %.*s: keyword not found\n", static_cast<int>(name.size()), name.data());
            return false;
        }
        columns.push_back({*keyword, equals == std::string_view::npos
                                         ? default_header(*keyword)
                                         : std::string(item.substr(equals + 1))});
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

std::string strip_deleted_mark(std::string path) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
        path.resize(path.size() - kDeleted.size());
    }
    return path;
}

// One process as an entry of the open process source: the source's descriptor
// and the process's folder name in it (its pid). Its files are opened relative
// to the descriptor, without building a path for each.
struct ProcessEntry {
    int source_fd;
    const char* name;

    std::string file(std::string_view file_name) const {
        return std::string(name).append("/").append(file_name);
    }
};

// The executable's path as its link names it. A process whose link cannot be
// read (another user's, a kernel thread, an ended one) shows its short name in
// parentheses: a process chooses its own name and first argument, so neither
// may pass for a path. One readlink: a monitor reading asks for every process.
std::string command_path(const ProcessEntry& entry, std::string_view short_name, bool kernel_thread) {
    if (!kernel_thread) {
        char executable[PATH_MAX];
        const auto length =
            ::readlinkat(entry.source_fd, entry.file("exe").c_str(), executable, sizeof executable);
        if (length > 0 && static_cast<std::size_t>(length) < sizeof executable)
            return strip_deleted_mark(std::string(executable, static_cast<std::size_t>(length)));
    }
    return "(" + std::string(short_name) + ")";
}

// The kernel's own threads (PF_KTHREAD in the flags) have no executable to
// read: a monitor reading skips their link, which half the table may be.
constexpr std::uint64_t kKernelThreadFlag = 0x00200000;

// A stat line is at most a 64-byte name and 52 numbers: far below this.
using StatBuffer = std::array<char, 4096>;

// /proc/PID/stat with one open and one read. Nothing when the process has
// ended, its file cannot be read, or the text fills the buffer (then it is no
// stat line, and a part of it would be taken for the whole).
std::optional<std::string_view> read_stat_line(const ProcessEntry& entry, StatBuffer& buffer) {
    const posix::FileDescriptor file(
        ::openat(entry.source_fd, entry.file("stat").c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) return std::nullopt;
    ssize_t count = 0;
    do {
        count = ::read(file.fd(), buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0 || static_cast<std::size_t>(count) == buffer.size()) return std::nullopt;
    return std::string_view(buffer.data(), static_cast<std::size_t>(count));
}

// "pid (name) state ...": after the name, flags is field 9, utime 14, stime 15,
// starttime 22 and rss (pages) 24 of the whole line.
std::optional<Process> read_process(const ProcessEntry& entry, unsigned long pid, double uptime_seconds,
                                    const Selection& selection) {
    StatBuffer buffer;
    const auto stat = read_stat_line(entry, buffer);
    if (!stat) return std::nullopt;
    const auto open = stat->find('(');
    const auto close = stat->rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    const auto fields = words(stat->substr(close + 1));
    if (fields.size() < 22) return std::nullopt;
    const auto flags = parse_decimal(fields[6]);
    const auto user_ticks = parse_decimal(fields[11]);
    const auto system_ticks = parse_decimal(fields[12]);
    const auto start_ticks = parse_decimal(fields[19]);
    const auto resident_pages = parse_decimal(fields[21]);
    if (!flags || !user_ticks || !system_ticks || !start_ticks || !resident_pages) return std::nullopt;
    const double ticks_per_second = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const double running_seconds = uptime_seconds - static_cast<double>(*start_ticks) / ticks_per_second;
    const double busy_seconds = static_cast<double>(*user_ticks + *system_ticks) / ticks_per_second;
    Process process;
    process.pid = pid;
    process.resident_kib = *resident_pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) / 1024;
    process.cpu_percent = running_seconds > 0 ? 100.0 * busy_seconds / running_seconds : 0.0;
    const auto short_name = stat->substr(open + 1, close - open - 1);
    if (selection.with_command_paths)
        process.command_path = command_path(entry, short_name, (*flags & kKernelThreadFlag) != 0);
    if (selection.with_arguments)
        process.arguments = command_arguments(source_path("/proc") / entry.name, std::string(short_name));
    return process;
}

// Finding the executable costs a link read per process: only for `comm`.
std::vector<Process> read_processes(const Selection& selection) {
    std::vector<Process> processes;
    processes.reserve(512);  // a desktop's table without moving it while it grows
    const auto uptime_text = read_source(source_path("/proc/uptime"));
    if (!uptime_text) return processes;
    const double uptime_seconds = std::strtod(uptime_text->c_str(), nullptr);
    const auto source = source_path("/proc");
    const auto folder = posix::open_folder(source.c_str());
    if (!folder) return processes;
    while (const dirent* item = ::readdir(folder.get())) {
        const auto pid = parse_decimal(item->d_name);
        if (!pid || (selection.own_processes_only && !is_own_process(source / item->d_name))) continue;
        const ProcessEntry entry{::dirfd(folder.get()), item->d_name};
        if (auto process = read_process(entry, static_cast<unsigned long>(*pid), uptime_seconds, selection)) {
            processes.push_back(std::move(*process));
        }
    }
    std::sort(processes.begin(), processes.end(),
              [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return processes;
}

// A name is printed as one cell of one line: a control character in it (a path
// may hold a line feed) would forge another process's line, so it becomes '?',
// as the macOS ps shows what it cannot print.
std::string printable(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return text;
}

void print_row(const std::vector<Column>& columns, const Process* process, std::FILE* out) {
    std::string line;
    char cell[64];
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) line += ' ';
        const auto keyword = columns[i].keyword;
        if (process == nullptr) {
            const bool text = keyword == Keyword::kComm || keyword == Keyword::kArgs;
            const char* format = text ? "%s" : "%6s";
            std::snprintf(cell, sizeof cell, format, columns[i].header.c_str());
            line += cell;
            continue;
        }
        switch (keyword) {
            case Keyword::kPid:
                std::snprintf(cell, sizeof cell, "%6lu", process->pid);
                break;
            case Keyword::kRss:
                std::snprintf(cell, sizeof cell, "%6llu",
                              static_cast<unsigned long long>(process->resident_kib));
                break;
            case Keyword::kCpu:
                std::snprintf(cell, sizeof cell, "%6.1f", process->cpu_percent);
                break;
            case Keyword::kComm:
                cell[0] = '\0';
                line += printable(process->command_path);
                break;
            case Keyword::kArgs:
                cell[0] = '\0';
                line += printable(process->arguments);
                break;
        }
        line += cell;
    }
    line += '\n';
    std::fputs(line.c_str(), out);
}

// The letters of one option word ("-A", "-x", "-axo"); "o" ends a word and
// takes the next argument. False for a letter it does not know.
struct Flags {
    bool all = false;          // A or e
    bool other_users = false;  // a
    bool detached = false;     // x
    bool columns_follow = false;
};

bool read_flags(std::string_view word, Flags& flags) {
    if (word.size() < 2 || word[0] != '-') return false;
    for (std::size_t i = 1; i < word.size(); ++i) {
        const char letter = word[i];
        if (letter == 'A' || letter == 'e') {
            flags.all = true;
        } else if (letter == 'a') {
            flags.other_users = true;
        } else if (letter == 'x') {
            flags.detached = true;
        } else if (letter == 'o' && i + 1 == word.size()) {
            flags.columns_follow = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int ps_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    Flags flags;
    std::vector<Column> columns;
    for (int i = 1; i < argc; ++i) {
        flags.columns_follow = false;
        if (!read_flags(argv[i], flags) || (flags.columns_follow && i + 1 == argc)) {
            columns.clear();  // an argument it does not know: the usage text
            break;
        }
        if (flags.columns_follow && !add_columns(argv[++i], columns, err)) return 1;
    }
    // "a" alone would be the processes with a terminal, which nothing here asks for.
    const bool all_processes = flags.all || (flags.other_users && flags.detached);
    const bool own_processes = flags.detached && !flags.other_users;
    if (!(all_processes || own_processes) || columns.empty()) {
        std::fputs("usage: ps -A|-ax|-x -o keyword[=header][,...]\n", err);
        return 1;
    }
    Selection selection;
    selection.own_processes_only = !all_processes;
    auto uses = [&](Keyword keyword) {
        return std::any_of(columns.begin(), columns.end(),
                           [&](const Column& column) { return column.keyword == keyword; });
    };
    selection.with_command_paths = uses(Keyword::kComm);
    selection.with_arguments = uses(Keyword::kArgs);
    const auto processes = read_processes(selection);
    if (processes.empty()) {
        std::fputs("ps: cannot read the process table\n", err);
        return 1;
    }
    const bool has_header = std::any_of(columns.begin(), columns.end(),
                                        [](const Column& column) { return !column.header.empty(); });
    if (has_header) print_row(columns, nullptr, out);
    for (const auto& process : processes) print_row(columns, &process, out);
    return 0;
}

}  // namespace substitutes

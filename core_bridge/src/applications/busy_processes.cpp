/*
 * Finds the running processes whose program lies inside an application's bundle.
 * application_busy_objects runs ps and hands its text to busy_records_in, which splits each line
 * into a process id and a command and compares the command with the bundle's path. Both sides are
 * split at white space, joined with single spaces and lowered, so they compare alike.
 */
#include "applications/busy_processes.h"

#include <unistd.h>

#include <charconv>
#include <limits>

#include "platform/command_runner.h"
#include "platform/system_path.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

// The range from tab to carriage return takes in line feed, vertical tab and form feed; bytes of
// multi-byte UTF-8 characters fall outside it.
bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The pieces are views into `line`, so its text must outlive them.
std::vector<std::string_view> pieces_of(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_white_space(line[at])) ++at;
        const auto start = at;
        while (at < line.size() && !is_white_space(line[at])) ++at;
        if (at > start) pieces.push_back(line.substr(start, at - start));
    }
    return pieces;
}

std::string joined(const std::vector<std::string_view>& pieces, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < pieces.size(); ++i) {
        if (i > first) text += ' ';
        text += pieces[i];
    }
    return text;
}

// An unsigned 32-bit decimal, optionally after one "+".
std::optional<std::uint32_t> process_id(std::string_view text) {
    // std::from_chars takes no plus sign itself, so "+12" gives 12 while "++12" is refused.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early refuses "12a"; 4294967296 is refused as out of range.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The lowered bundle path with a closing "/", spaced as ps lines are after joining.
std::string bundle_prefix(const InstalledApplicationRecord& application) {
    // The closing "/" keeps "/Applications/Foo.app" from matching a program under
    // "/Applications/Foo.app2".
    return ravirov::ascii_lower(joined(pieces_of(application.install_location), 0)) + "/";
}

}  // namespace

std::string busy_id(std::string_view kind, std::uint32_t pid, std::string_view command_text) {
    ravirov::Sha256 digest;
    digest.update("kalvor-busy-v1|");
    digest.update(kind);
    digest.update("|");
    digest.update(std::to_string(pid));
    digest.update("|");
    digest.update(command_text);
    return digest.hex_digest();
}

std::vector<ApplicationBusyRecord> busy_records_in(std::string_view ps_output,
                                                   const InstalledApplicationRecord& application,
                                                   std::uint32_t own_pid) {
    std::vector<ApplicationBusyRecord> records;
    const auto prefix = bundle_prefix(application);
    // An empty install location leaves a bare "/", which would match every command given by an
    // absolute path.
    if (prefix == "/") return records;
    while (!ps_output.empty()) {
        // A last line without a line feed runs to the end of the text; the removal below is
        // clamped for the same case.
        const auto end = std::min(ps_output.find('\n'), ps_output.size());
        const auto pieces = pieces_of(ps_output.substr(0, end));
        ps_output.remove_prefix(std::min(end + 1, ps_output.size()));
        if (pieces.size() < 2) continue;
        const auto pid = process_id(pieces[0]);
        if (!pid || *pid == own_pid) continue;
        auto command = joined(pieces, 1);
        // Lowering serves the comparison alone; the record and its id keep the command's own
        // letter case.
        if (!ravirov::ascii_lower(command).starts_with(prefix)) continue;
        ApplicationBusyRecord record;
        // The id and the name must be taken before the command is moved into `path`.
        record.id = busy_id(record.kind, *pid, command);
        record.pid = pid;
        record.name = command;
        record.path = std::move(command);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<ApplicationBusyRecord> application_busy_objects(const InstalledApplicationRecord& application) {
    // Only the user's own processes count: another user's program may be named
    // after the bundle. The administrator's count whoever runs them.
    const std::string processes = ::getuid() == 0 ? "-axo" : "-xo";
    // The exit status is not looked at: whatever was listed counts.
    const auto run = command_output({system_path("/bin/ps"), {processes, "pid=,comm="}});
    if (!run) return {};
    return busy_records_in(ravirov::utf8_lossy(run->out), application,
                           static_cast<std::uint32_t>(::getpid()));
}

}  // namespace bridge

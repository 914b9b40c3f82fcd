// netstat -ibn -I NAME: the link-level counters of one interface from
// /sys/class/net/NAME.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "linux_source.h"
#include "tools.h"

namespace substitutes {
namespace fs = std::filesystem;
namespace {

struct Request {
    bool interfaces = false;
    bool bytes = false;
    // A view into argv, valid as long as the argument strings are.
    std::string_view interface_name;
};

// Gives a request only when both i and b were seen and a non-empty name follows -I. Flags may be
// bundled or separate, so "-ibn" and "-i -b" are equal; n is accepted without effect.
std::optional<Request> read_request(int argc, char** argv) {
    Request request;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Takes the next argument whole, even one that starts with '-'. An -I in last place falls
        // through to the flag loop, which refuses the letter I. When -I is repeated, the last name
        // counts.
        if (argument == "-I" && i + 1 < argc) {
            request.interface_name = argv[++i];
            continue;
        }
        if (argument.size() < 2 || argument[0] != '-') return std::nullopt;
        for (const char flag : argument.substr(1)) {
            if (flag == 'i') {
                request.interfaces = true;
            } else if (flag == 'b') {
                request.bytes = true;
            } else if (flag != 'n') {
                return std::nullopt;
            }
        }
    }
    if (!request.interfaces || !request.bytes || request.interface_name.empty()) return std::nullopt;
    return request;
}

// The name becomes a path component below /sys/class/net.
bool is_plain_interface_name(std::string_view name) {
    // An empty name would pass here, but read_request has already refused it.
    return name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::optional<std::uint64_t> counter(const fs::path& interface_folder, const char* name) {
    const auto text = read_source_value(interface_folder / "statistics" / name);
    return text ? parse_decimal(*text) : std::nullopt;
}

}  // namespace

int netstat_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const auto request = read_request(argc, argv);
    if (!request) {
        std::fputs("usage: netstat -ibn -I interface\n", err);
        return 1;
    }
    const std::string name(request->interface_name);
    const auto folder = source_path("/sys/class/net") / name;
    // A name that is no plain path component gets no index, so it ends in the same error as an
    // interface that does not exist.
    const auto index = is_plain_interface_name(name) ? read_source_value(folder / "ifindex") : std::nullopt;
    const auto received_packets = counter(folder, "rx_packets");
    const auto received_errors = counter(folder, "rx_errors");
    const auto received_bytes = counter(folder, "rx_bytes");
    const auto sent_packets = counter(folder, "tx_packets");
    const auto sent_errors = counter(folder, "tx_errors");
    const auto sent_bytes = counter(folder, "tx_bytes");
    const auto collisions = counter(folder, "collisions");
    // One missing counter fails the whole request, so no row is printed with an invented zero
    // among its counters.
    if (!index || !received_packets || !received_errors || !received_bytes || !sent_packets || !sent_errors ||
        !sent_bytes || !collisions) {
        std::fprintf(err, "netstat: %s: unknown interface\n", name.c_str());
        return 1;
    }
    // Unlike the counters, the MTU and address are optional: they fall back to "0" and an empty
    // cell.
    const auto mtu = read_source_value(folder / "mtu").value_or("0");
    const auto address = read_source_value(folder / "address").value_or("");
    const auto network = "<Link#" + *index + ">";
    // The column widths must match those of the row below. They are minimums: a longer value is
    // printed in full and shifts the rest of its row.
    std::fprintf(out, "%-10s %-5s %-13s %-17s %10s %5s %12s %10s %5s %12s %5s\n", "Name", "Mtu", "Network",
                 "Address", "Ipkts", "Ierrs", "Ibytes", "Opkts", "Oerrs", "Obytes", "Coll");
    // The casts match %llu on platforms where std::uint64_t is unsigned long.
    std::fprintf(
        out, "%-10s %-5s %-13s %-17s %10llu %5llu %12llu %10llu %5llu %12llu %5llu\n", name.c_str(),
        mtu.c_str(), network.c_str(), address.c_str(), static_cast<unsigned long long>(*received_packets),
        static_cast<unsigned long long>(*received_errors), static_cast<unsigned long long>(*received_bytes),
        static_cast<unsigned long long>(*sent_packets), static_cast<unsigned long long>(*sent_errors),
        static_cast<unsigned long long>(*sent_bytes), static_cast<unsigned long long>(*collisions));
    return 0;
}

}  // namespace substitutes

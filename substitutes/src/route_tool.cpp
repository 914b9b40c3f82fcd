// route -n get default: the IPv4 default route with the lowest metric from
// /proc/net/route.
#include <arpa/inet.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux_source.h"
#include "tools.h"

namespace substitutes {
namespace {

// Bits of the Flags column, with the values of the kernel's RTF_ constants. They are tested one by
// one, so a row may carry others as well.
constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteGateway = 0x2;
constexpr unsigned kRouteHost = 0x4;
constexpr unsigned kRouteDynamic = 0x10;
constexpr unsigned kRouteModified = 0x20;
constexpr unsigned kRouteReject = 0x200;

// What default_route keeps of a table row. The metric serves only to choose between rows and is
// not printed.
struct Route {
    std::string interface_name;
    std::uint32_t gateway = 0;  // as the kernel prints it: network byte order in host memory
    unsigned flags = 0;
    unsigned long metric = 0;
};

// Accepts one to eight hex digits and nothing else, so a sign, a space or a 0x prefix gives
// nullopt. Eight digits are at most 32 bits, and with the digits checked first the from_chars
// result needs no check: "0003" gives 3.
std::optional<unsigned long> hex_value(std::string_view text) {
    if (text.empty() || text.size() > 8 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
        return std::nullopt;
    }
    unsigned long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT.
std::optional<Route> default_route(const std::string& table) {
    std::optional<Route> best;
    // Starting at the first newline skips the header row; a table without a newline has no routes.
    std::size_t at = table.find('\n');
    while (at != std::string::npos && at + 1 < table.size()) {
        const auto end = table.find('\n', at + 1);
        const auto fields =
            words(std::string_view(table).substr(at + 1, end == std::string::npos ? end : end - at - 1));
        // Advance before the checks below, since each of them may continue and would otherwise
        // read the same row forever.
        at = end;
        if (fields.size() < 8) continue;
        const auto destination = hex_value(fields[1]);
        const auto gateway = hex_value(fields[2]);
        const auto flags = hex_value(fields[3]);
        // The metric is the one decimal column among those read; the others are hex.
        const auto metric = parse_decimal(fields[6]);
        const auto mask = hex_value(fields[7]);
        if (!destination || !gateway || !flags || !metric || !mask) continue;
        if (*destination != 0 || *mask != 0 || (*flags & kRouteUp) == 0) continue;
        // The strict comparison keeps the earlier row on a tie: of metrics 600, 100 and 100 the
        // second row wins.
        if (!best || *metric < best->metric) {
            best = Route{std::string(fields[0]), static_cast<std::uint32_t>(*gateway),
                         static_cast<unsigned>(*flags), static_cast<unsigned long>(*metric)};
        }
    }
    return best;
}

// Lists the set bits in the order of kNames, not by value, and drops bits without a name: 0x3
// gives "<UP,GATEWAY>", 0 gives "<>".
std::string flag_names(unsigned flags) {
    static constexpr std::pair<unsigned, const char*> kNames[] = {
        {kRouteUp, "UP"},         {kRouteGateway, "GATEWAY"}, {kRouteHost, "HOST"},
        {kRouteReject, "REJECT"}, {kRouteDynamic, "DYNAMIC"}, {kRouteModified, "MODIFIED"}};
    std::string names;
    for (const auto& [bit, name] : kNames) {
        if ((flags & bit) == 0) continue;
        if (!names.empty()) names += ',';
        names += name;
    }
    return "<" + names + ">";
}

}  // namespace

int route_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // One leading -n is accepted and changes nothing, as the gateway is printed as a number either
    // way.
    if (!arguments.empty() && arguments.front() == "-n") arguments.erase(arguments.begin());
    if (arguments.size() != 2 || arguments[0] != "get" || arguments[1] != "default") {
        std::fputs("usage: route [-n] get default\n", err);
        return 1;
    }
    const auto table = read_source(source_path("/proc/net/route"));
    if (!table) {
        std::fputs("route: cannot read the routing table\n", err);
        return 1;
    }
    const auto route = default_route(*table);
    if (!route) {
        std::fputs("route: writing to routing socket: not in table\n", err);
        return 1;
    }
    std::fputs("   route to: default\n", out);
    std::fputs("destination: default\n", out);
    std::fputs("       mask: default\n", out);
    // A route straight out of an interface has no gateway, so the line is left out.
    if ((route->flags & kRouteGateway) != 0) {
        in_addr address{};
        address.s_addr = route->gateway;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address, text, sizeof text);
        std::fprintf(out, "    gateway: %s\n", text);
    }
    std::fprintf(out, "  interface: %s\n", route->interface_name.c_str());
    std::fprintf(out, "      flags: %s\n", flag_names(route->flags).c_str());
    return 0;
}

}  // namespace substitutes

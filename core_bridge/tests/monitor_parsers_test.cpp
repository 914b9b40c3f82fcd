/*
 * Feeds captured or invented tool output to the monitor's text parsers and checks the numbers they
 * return. The parsers take plain strings, so no tool is started and broken output is as easy to
 * try as good output. Unusable input mostly ends in a neutral value such as 0, 1 or an empty name,
 * while parse_real and parse_battery return no value instead.
 */
#include "parsers/monitor_parsers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
using namespace bridge;

TEST(MonitorParsers, DiskSpaceFromTheLastDataLine) {
    struct Case {
        std::string output;
        std::uint64_t total;
        std::uint64_t available;
    };
    // Blocks are 1024 bytes, so 1000 and 400 become 1024000 and 409600. A blank last line is
    // passed over and a carriage return is tolerated. One bad number, such as x or -4, zeroes both
    // results. A product too large for 64 bits stops at the maximum instead of wrapping.
    const std::vector<Case> cases = {
        {"Filesystem     1024-blocks      Used Available Capacity  Mounted on\n"
         "/dev/disk3s1s1        1000       600       400    60%    /\n"
         "\n",
         1024000, 409600},
        {"Filesystem     1024-blocks      Used Available Capacity  Mounted on\n", 0, 0},
        {"/dev/disk3s1s1 1000 600 400 60%\n", 0, 0},  // five fields decide nothing
        {"/dev/vda 264212084 182806652 81405432 70% /\r\n", 270553174016, 83359162368},
        {"/dev/disk1 x 600 -4 60% /\n", 0, 0},
        {"/dev/disk1 99999999999999999 1 99999999999999999 1% /\n", std::numeric_limits<std::uint64_t>::max(),
         std::numeric_limits<std::uint64_t>::max()},
        {"", 0, 0},
    };
    for (const auto& item : cases) {
        const auto space = parse_df_root(item.output);
        EXPECT_EQ(space.total_bytes, item.total) << item.output;
        EXPECT_EQ(space.available_bytes, item.available) << item.output;
    }
}

TEST(MonitorParsers, MemoryPagesFromVmStat) {
    const std::string with_page_size =
        "Mach Virtual Memory Statistics: (page size of 16384 bytes)\n"
        "Pages free:                                 100.\n"
        "Pages active:                            868298.\n"
        "Pages inactive:                              50.\n"
        "\"Translation faults\":                 12345678.\n";
    auto memory = parse_vm_stat(with_page_size);
    // 100 free pages of 16384 bytes give 1638400. Available adds the 50 inactive pages, 150 in
    // all; active pages are left out.
    EXPECT_EQ(memory.free_bytes, 1638400u);
    EXPECT_EQ(memory.available_bytes, 2457600u);

    // Without a page size in the first line, 4096 is used. Available is 10 free + 5 speculative +
    // 1 purgeable pages, and the doubled dot after the 1 does no harm.
    memory = parse_vm_stat(
        "Mach Virtual Memory Statistics:\n"
        "Pages free: 10.\n"
        "Pages speculative: 5.\n"
        "Pages purgeable: 1..\n"
        "pages inactive: 1000.\n");  // keys compare exactly
    EXPECT_EQ(memory.free_bytes, 40960u);
    EXPECT_EQ(memory.available_bytes, 16u * 4096);

    // The first line is never a counter; a later "Pages free" replaces the earlier one.
    memory = parse_vm_stat("Pages free: 7.\nPages free: 3.\nPages free: x.\n");
    // Free is overwritten by the last line, whose x reads as 0. Available is a running sum, so it
    // keeps the 3 pages from the line before.
    EXPECT_EQ(memory.free_bytes, 0u);
    EXPECT_EQ(memory.available_bytes, 3u * 4096);
    EXPECT_EQ(parse_vm_stat("").free_bytes, 0u);
}

TEST(MonitorParsers, ProcessorCountAndLoad) {
    EXPECT_EQ(parse_memory_total("17179869184\n"), 17179869184u);
    // A negative size is refused as a whole and becomes 0; it must not wrap into a huge unsigned
    // number.
    EXPECT_EQ(parse_memory_total("-1\n"), 0u);
    EXPECT_EQ(parse_processor_count("8\n"), 8.0);
    // The count is the divisor in parse_processor_load, so zero and nan both fall back to 1.
    EXPECT_EQ(parse_processor_count("0\n"), 1.0);
    EXPECT_EQ(parse_processor_count("nan\n"), 1.0);
    // Three lines count: 150.5, 50,5 with a decimal comma, and 1.0 although it has no command. The
    // blank line and the lines with x are skipped.
    const std::string shares =
        "  1000 150.5 /usr/libexec/a\n   200  50,5 /Applications/B.app/Contents/MacOS/B\n\n"
        "   x\n   300 x /usr/bin/c\n    12  1.0\n";
    // The sum is 202, and 202 / 4 is 50.5. With one processor the same sum would be 202 percent,
    // so the result is capped at 100.
    EXPECT_EQ(parse_processor_load(shares, 4.0), 50.5);
    EXPECT_EQ(parse_processor_load(shares, 1.0), 100.0);
    // The lower bound: a negative share cannot push the load under 0.
    EXPECT_EQ(parse_processor_load(" 10 -20.0 /sbin/d\n", 1.0), 0.0);
}

TEST(MonitorParsers, RealsInDecimalNotationOnly) {
    EXPECT_EQ(parse_real("1.5"), 1.5);
    EXPECT_EQ(parse_real("+2"), 2.0);
    EXPECT_EQ(parse_real("-.5"), -0.5);
    EXPECT_EQ(parse_real("1e2"), 100.0);
    // The whole text must be a number: no surrounding space, no hexadecimal, no exponent without
    // digits. A comma is refused here too, although the process parsers accept it in a share.
    for (const char* text : {"", "+", "-", "+-1", "inf", "nan", "1,5", "0x10", "1e", " 1"}) {
        EXPECT_EQ(parse_real(text), std::nullopt) << text;
    }
}

TEST(MonitorParsers, BatteryPercentageAndCharging) {
    struct Case {
        std::string output;
        std::optional<std::uint8_t> percent;
        bool charging;
    };
    // The flag is also true for a full battery and for one on AC power that is not charging.
    // Output without a battery line gives no result at all, which is different from 0 percent.
    const std::vector<Case> cases = {
        {"Now drawing from 'Battery Power'\n"
         " -InternalBattery-0 (id=1234567)\t85%; discharging; 3:05 remaining present: true\n",
         85, false},
        {"Now drawing from 'AC Power'\n"
         " -InternalBattery-0 (id=1234567)\t85%; AC attached; not charging present: true\n",
         85, true},
        {"Now drawing from 'AC Power'\n", std::nullopt, false},
        {" -InternalBattery-0 (id=1)\t95%; charging; 0:30 remaining present: true\n", 95, true},
        {" -InternalBattery-0 (id=1)\t100%; charged; 0:00 remaining present: true\n", 100, true},
        {" -InternalBattery-0 (id=1)\t60%; finishing charge; present: true\n", 60, false},
        {"X 300%; 40%; discharging;\n", 40, false},  // a share beyond 8 bits is passed over
        {"", std::nullopt, false},
    };
    for (const auto& item : cases) {
        const auto battery = parse_battery(item.output);
        // Once both sides agree on whether there is a value, the check below can skip the empty
        // cases, and neither dereference touches an empty optional.
        ASSERT_EQ(battery.has_value(), item.percent.has_value()) << item.output;
        if (!battery) continue;
        EXPECT_EQ(battery->percent, *item.percent) << item.output;
        EXPECT_EQ(battery->charging, item.charging) << item.output;
    }
}

TEST(MonitorParsers, DefaultRouteInterface) {
    const std::string route =
        "   route to: default\n"
        "destination: default\n"
        "       mask: default\n"
        "    gateway: 192.168.1.1\n"
        "  interface: en0\n"
        "      flags: <UP,GATEWAY,DONE,STATIC,PRCLONING>\n";
    EXPECT_EQ(parse_route_interface(route), "en0");
    EXPECT_EQ(parse_route_interface("   route to: default\ndestination: default\n"), "");
    // Keys are case-sensitive, so the first line does not count. The first exact key decides even
    // when its value is empty, and en2 is not used.
    EXPECT_EQ(parse_route_interface("Interface: en1\n  interface:\n interface: en2\n"), "");
}

TEST(MonitorParsers, InterfaceCountersUnderTheHeader) {
    const std::string header =
        "Name       Mtu   Network       Address            Ipkts Ierrs     Ibytes    Opkts Oerrs     Obytes  "
        "Coll\n";
    const std::string link =
        "en0        1500  <Link#6>    a4:83:e7:01:02:03  1234567     0 1234567890   987654     0  123456789  "
        "   0\n";
    struct Case {
        std::string output;
        std::uint64_t received;
        std::uint64_t sent;
    };
    // The columns are found through the header, so a header without the byte columns gives zeros.
    // The first row for the interface is used alone: 99 and 98 from the second en0 row are not
    // added. An unreadable received count zeroes the sent count too, a short row gives zeros, and
    // en10 does not pass for en0.
    const std::vector<Case> cases = {
        {header + link +
             "en0        1500  192.168.1     192.168.1.23     1234567     - 99   987654     - 98     -\n",
         1234567890, 123456789},
        {link + header + "en0 1500 <Link#6> a4:83:e7:01:02:03 1 0 77 2 0 88 0\n", 77,
         88},  // before a header: passed over
        {header + "en0 1500 <Link#6> a4:83:e7:01:02:03 1 0 x 2 0 88 0\n" + link, 0,
         0},  // the first data line decides
        {header + "en0 1500 <Link#6>\n", 0, 0},
        {"Name Mtu Ipkts\n" + link, 0, 0},
        {header + "en10 1500 <Link#7> a 1 0 5 2 0 6 0\n", 0, 0},
    };
    for (const auto& item : cases) {
        const auto counters = parse_netstat_counters(item.output, "en0");
        EXPECT_EQ(counters.received_bytes, item.received) << item.output;
        EXPECT_EQ(counters.sent_bytes, item.sent) << item.output;
    }
}

TEST(MonitorParsers, ConsumersGroupedByOutermostBundle) {
    // Memory is in KiB. Helpers are charged to the outermost .app in their path, so the web
    // content process belongs to Safari and Code Helper.app to Visual Studio Code. The daemon lies
    // in no bundle and is left out despite its 5000 KiB and 90 percent.
    const std::string output =
        "  1000   1,5 /Applications/Safari.app/Contents/MacOS/Safari\n"
        "    24   0.0 /Applications/Safari.app/Contents/XPCServices/com.apple.WebKit.WebContent.xpc/Contents/"
        "MacOS/com.apple.WebKit.WebContent\n"
        "  5000  90.0 /usr/libexec/daemon\n"
        "  9000  50.0 /Applications/Kalvor Ravirov.app/Contents/MacOS/Kalvor Ravirov\n"
        "   300   2.0 /Applications/Visual Studio Code.app/Contents/Frameworks/Code "
        "Helper.app/Contents/MacOS/Code"
        " Helper\n"
        "   200   7 /Applications/Notes.app/Contents/MacOS/Notes\n"
        "   100  0.05 /Applications/Mail.app/Contents/MacOS/Mail\n"
        "    10  -3.0 /Applications/Mail.app/Contents/MacOS/Mail\n"
        "   bad   1.0 /Applications/Broken.app/Contents/MacOS/Broken\n"
        "    10\n"
        "    10   1.0 /.app/x\n";
    const auto consumers = parse_process_consumers(output);
    // The lists stop at three names: Mail, with at most 110 KiB, would come fourth. The 9000 KiB
    // bundle is missing although it would have ranked first.
    ASSERT_EQ(consumers.by_memory.size(), 3u);
    EXPECT_EQ(consumers.by_memory[0].name, "Safari");
    // 1000 + 24 KiB is 1024 KiB, or 1048576 bytes.
    EXPECT_EQ(consumers.by_memory[0].memory_bytes, 1048576u);
    EXPECT_EQ(consumers.by_memory[0].activity_percent, 1.5);
    EXPECT_EQ(consumers.by_memory[1].name, "Visual Studio Code");
    EXPECT_EQ(consumers.by_memory[2].name, "Notes");
    // Sorted separately from memory: Notes leads with 7, then 2 and 1.5.
    ASSERT_EQ(consumers.by_activity.size(), 3u);
    EXPECT_EQ(consumers.by_activity[0].name, "Notes");
    EXPECT_EQ(consumers.by_activity[1].name, "Visual Studio Code");
    EXPECT_EQ(consumers.by_activity[2].name, "Safari");
}

TEST(MonitorParsers, ActivityThresholdKeepsATenthOfAPercent) {
    const auto consumers = parse_process_consumers(
        "1 0.05 /Applications/A.app/Contents/MacOS/A\n"
        "1 0.1 /Applications/B.app/Contents/MacOS/B\n"
        "1 2 /Applications/C.app/Contents/MacOS/C\n"
        "1 7 /Applications/D.app/Contents/MacOS/D\n");
    // The threshold is inclusive: B at 0.1 stays and A at 0.05 goes.
    ASSERT_EQ(consumers.by_activity.size(), 3u);
    EXPECT_EQ(consumers.by_activity[0].name, "D");
    EXPECT_EQ(consumers.by_activity[1].name, "C");
    EXPECT_EQ(consumers.by_activity[2].name, "B");
    // The threshold does not apply to memory. All four bundles use 1 KiB, and the limit of three
    // cuts the list.
    EXPECT_EQ(consumers.by_memory.size(), 3u);
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bridge_runner.h"
#include "mach_o_header.h"

namespace {
namespace fs = std::filesystem;
using substitutes::FatMachO;
using substitutes::MalformedFat;
using substitutes::NotMachO;
using substitutes::ThinMachO;

// Each cast keeps the low 8 bits of the shifted value, so 0x01000007 becomes the bytes 01 00 00
// 07.
std::string big(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// Puts the lowest byte first, so 0x01000007 becomes the bytes 07 00 00 01.
std::string little(std::uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// A universal header with one 20-byte (or 32-byte) entry per slice, each slice
// `size` bytes at `offset` + its index times 4096.
std::string fat_header(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& slices, bool wide = false,
                       std::uint32_t offset = 4096, std::uint32_t size = 16) {
    // The header of a universal file is big-endian whatever its slices are, and the last digit of
    // the magic number tells wide entries from narrow ones.
    std::string bytes = big(wide ? 0xcafebabf : 0xcafebabe) + big(static_cast<std::uint32_t>(slices.size()));
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const std::uint32_t at = offset + static_cast<std::uint32_t>(i) * 4096;
        bytes += big(slices[i].first) + big(slices[i].second);
        // In a wide entry offset and size have 64 bits, written here as a zero upper word and the
        // value, and a reserved word ends the entry. The 12 is the alignment as a power of two: 2
        // to the 12th is 4096, the distance between slices.
        bytes +=
            wide ? big(0) + big(at) + big(0) + big(size) + big(12) + big(0) : big(at) + big(size) + big(12);
    }
    return bytes;
}

// Returns a marker text for the other kinds, so a wrong kind shows up as a readable mismatch and
// not as an exception.
std::string thin_name(const substitutes::MachOKind& kind) {
    const auto* thin = std::get_if<ThinMachO>(&kind);
    return thin != nullptr ? thin->architecture : "<not thin>";
}

TEST(MachOHeader, ThinFilesInEitherByteOrder) {
    EXPECT_EQ(thin_name(substitutes::mach_o_kind(little(0xfeedfacf) + little(0x01000007) + little(3), 64)),
              "x86_64");
    // The top byte of the subtype holds flags, so 0x80000002 has to be read as subtype 2, which is
    // arm64e.
    EXPECT_EQ(
        thin_name(substitutes::mach_o_kind(little(0xfeedfacf) + little(0x0100000c) + little(0x80000002), 64)),
        "arm64e");
    EXPECT_EQ(thin_name(substitutes::mach_o_kind(big(0xfeedface) + big(18) + big(0), 64)), "ppc");
    EXPECT_EQ(thin_name(substitutes::mach_o_kind(little(0xfeedface) + little(12) + little(9), 64)), "armv7");
    // A processor type without a known name is shown by its two numbers.
    EXPECT_EQ(thin_name(substitutes::mach_o_kind(little(0xfeedface) + little(99) + little(1), 64)),
              "(cputype (99) cpusubtype (1))");
}

TEST(MachOHeader, UniversalFilesNameEverySlice) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> slices = {{0x01000007, 3}, {0x0100000c, 0}};
    for (const bool wide : {false, true}) {
        // The second slice ends at 4096 + 4096 + 16 = 8208, so both slices fit in the stated 16384
        // bytes.
        const auto kind = substitutes::mach_o_kind(fat_header(slices, wide), 16384);
        ASSERT_TRUE(std::holds_alternative<FatMachO>(kind)) << wide;
        EXPECT_EQ(std::get<FatMachO>(kind).architectures, (std::vector<std::string>{"x86_64", "arm64"}));
    }
}

TEST(MachOHeader, DamagedOrForeignHeaders) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> slices = {{0x01000007, 3}, {0x0100000c, 0}};
    // The second slice starts at 8192, beyond the stated 8000 bytes, so the header contradicts the
    // file size.
    EXPECT_TRUE(std::holds_alternative<MalformedFat>(substitutes::mach_o_kind(fat_header(slices), 8000)));
    // Two narrow entries need 8 + 2 * 20 = 48 bytes; cut at 30, the data ends 2 bytes into the
    // second entry.
    EXPECT_TRUE(std::holds_alternative<MalformedFat>(
        substitutes::mach_o_kind(fat_header(slices).substr(0, 30), 16384)));
    // Java class files share the universal magic number. Read as a slice count, the next word
    // would be 52, and the result must be "not Mach-O" and not a damaged universal file.
    const auto java_class = big(0xcafebabe) + big(0x00000034);
    // The explicit length keeps the null byte at the end. The literal is split after \x7f because
    // the E would otherwise be read as another hex digit.
    const auto elf = std::string(
                         "\x7f"
                         "ELF\x02\x01\x01\0",
                         8) +
                     std::string(56, '\0');
    // The last two inputs are shorter than a magic number; one of them holds just its first two
    // bytes.
    for (const auto& bytes :
         {java_class, elf, std::string("#!/bin/sh\n"), std::string("\xfe\xed"), std::string()}) {
        EXPECT_TRUE(std::holds_alternative<NotMachO>(substitutes::mach_o_kind(bytes, bytes.size())));
    }
}

// The program as the bridge runs it.
class LipoProgram : public ::testing::Test {
  protected:
    bridge_test::TempHome temp;

    fs::path write(const std::string& name, const std::string& bytes) {
        const auto path = temp.root() / name;
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before lipo is started.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    bridge_test::BridgeRun lipo(const std::vector<std::string>& args) {
        return bridge_test::run_program(std::string(KALVOR_STAND_IN_DIR) + "/lipo", args, {});
    }
};

TEST_F(LipoProgram, PrintsLiposLines) {
    auto universal = fat_header({{0x01000007, 3}, {0x0100000c, 0}});
    // Pads the file with zeros so that both slices, the later one ending at 8208, lie inside it.
    universal.resize(16384, '\0');
    const auto fat_file = write("universal", universal);
    const auto fat_run = lipo({"-info", fat_file.string()});
    // The space before the line end is part of the expected format, as each name is followed by
    // one.
    EXPECT_EQ(fat_run.out, "Architectures in the fat file: " + fat_file.string() + " are: x86_64 arm64 \n");
    EXPECT_EQ(fat_run.exit_status, 0);

    const auto thin_file =
        write("thin", little(0xfeedfacf) + little(0x0100000c) + little(0) + std::string(20, '\0'));
    EXPECT_EQ(lipo({"-info", thin_file.string()}).out,
              "Non-fat file: " + thin_file.string() + " is architecture: arm64\n");
}

TEST_F(LipoProgram, OtherFilesGiveLiposErrorAndStatusOne) {
    const auto elf = write("linux-program", std::string("\x7f"
                                                        "ELF\x02\x01\x01\0",
                                                        8));
    // A folder and a path that does not exist have to give the same kind of error as a file of
    // another format.
    for (const auto& target : {elf, temp.root(), temp.root() / "missing"}) {
        const auto run = lipo({"-info", target.string()});
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("fatal error: ")) << run.err;
        EXPECT_NE(run.err.find(target.string()), std::string::npos) << run.err;
        EXPECT_EQ(run.exit_status, 1);
    }
    EXPECT_EQ(lipo({"-create", elf.string()}).exit_status, 1);
}

}  // namespace

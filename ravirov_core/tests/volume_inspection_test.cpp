#include "ravirov_core/volume_inspection.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;
using ravirov::DiskVolume;
using ravirov::inspect_volumes;

class VolumeInspection : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kalvor-volumes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> mounts(const std::vector<DiskVolume>& volumes) {
        std::vector<std::string> result;
        for (const auto& volume : volumes) result.push_back(volume.mount);
        return result;
    }

    fs::path root;
};

TEST_F(VolumeInspection, DropsLinksToPlacesAlreadyMeasured) {
    fs::create_directory_symlink("/", root / "Macintosh HD");
    auto volumes = inspect_volumes({"/", (root / "Macintosh HD").string()});
    EXPECT_EQ(mounts(volumes), std::vector<std::string>{"/"});

    // Whichever comes first wins, under its own path.
    volumes = inspect_volumes({(root / "Macintosh HD").string(), "/"});
    EXPECT_EQ(mounts(volumes), std::vector<std::string>{(root / "Macintosh HD").string()});
}

TEST_F(VolumeInspection, SortsInPathOrderAndKeepsTheGivenPaths) {
    fs::create_directory(root / "Zeta");
    fs::create_directory(root / "Alpha");
    std::ofstream(root / "Alpha.txt") << "x";
    const auto zeta = (root / "Zeta").string();
    const auto alpha = (root / "Alpha").string();
    const auto alpha_file = (root / "Alpha.txt").string();
    const auto alpha_via_dots = (root / "Zeta" / ".." / "Alpha").string();
    auto volumes = inspect_volumes({zeta, alpha_file, "/", alpha_via_dots, alpha});
    // The folders and the file are measured as the file system that holds them.
    // Alpha itself came after its dotted path and is dropped; "Zeta" is a prefix of the dotted path.
    EXPECT_EQ(mounts(volumes), (std::vector<std::string>{"/", alpha_file, zeta, alpha_via_dots}));

    struct statvfs stats {};
    ASSERT_EQ(::statvfs(root.c_str(), &stats), 0);
    EXPECT_EQ(volumes.back().total_bytes, std::uint64_t{stats.f_blocks} * stats.f_frsize);
    EXPECT_LE(volumes.back().available_bytes, volumes.back().total_bytes);
}

TEST_F(VolumeInspection, LeavesOutWhatCannotBeMeasured) {
    // /proc reports no blocks at all.
    auto volumes = inspect_volumes({"/proc", (root / "missing").string(), ""});
    EXPECT_TRUE(volumes.empty());
    EXPECT_TRUE(inspect_volumes({}).empty());
}

TEST(UsedPercent, RoundsDown) {
    EXPECT_EQ(ravirov::used_percent(1000, 1), 99);
    EXPECT_EQ(ravirov::used_percent(1000, 0), 100);
    EXPECT_EQ(ravirov::used_percent(1000, 1000), 0);
    EXPECT_EQ(ravirov::used_percent(UINT64_MAX, 1), 99);  // the product by 100 does not overflow
    EXPECT_EQ(ravirov::used_percent(3, 2), 33);
}

}  // namespace

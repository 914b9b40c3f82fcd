#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ravirov::ntfs::testing {

// Where a system tool (the ntfs-3g tools, truncate) lives, or nothing when it is not installed.
std::optional<std::filesystem::path> find_system_tool(const std::string& name);

// The names of the tools among `names` that are not installed, joined by spaces.
std::string missing_system_tools(const std::vector<std::string>& names);

// An NTFS image file in a private temporary folder, made and changed by the
// ntfs-3g tools; removed with its folder.
class NtfsImage {
  public:
    NtfsImage();
    ~NtfsImage();
    NtfsImage(const NtfsImage&) = delete;
    NtfsImage& operator=(const NtfsImage&) = delete;

    // mkntfs -F -f -q with the extra arguments on a fresh image of `size` bytes.
    void format(std::uint64_t size, const std::vector<std::string>& mkntfs_arguments);
    // Copies `count` small files into the root folder, one ntfscp each.
    void copy_in_files(int count);
    // What `ntfsinfo -m` prints for the image.
    std::string ntfsinfo_mft() const;
    std::vector<std::uint8_t> bytes() const;

  private:
    std::filesystem::path folder_;
    std::filesystem::path image_;
};

// The number after "LABEL: " in a tool's output, or nothing.
std::optional<std::uint64_t> labelled_number(const std::string& text, const std::string& label);

}  // namespace ravirov::ntfs::testing

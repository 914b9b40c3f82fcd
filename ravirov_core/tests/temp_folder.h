#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace ravirov_test {

// A private temporary folder, removed with everything in it afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ravirov-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        // Canonical, so paths the scans report compare equal to the ones built here.
        root_ = std::filesystem::canonical(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return root_; }

    // A file of `size` bytes, its folders created first.
    std::filesystem::path file(const std::filesystem::path& relative, std::size_t size = 0) const {
        const auto full = root_ / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << std::string(size, 'x');
        return full;
    }

    std::filesystem::path folder(const std::filesystem::path& relative) const {
        const auto full = root_ / relative;
        std::filesystem::create_directories(full);
        return full;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace ravirov_test

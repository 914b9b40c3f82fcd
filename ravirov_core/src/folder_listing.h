#pragma once

#include <dirent.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravirov {

// Every entry of one folder, read in full before any is examined. Names sit
// in one buffer that is reused from folder to folder, so a listing allocates
// only while it grows past the largest folder seen so far.
class FolderListing {
  public:
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        unsigned char type;  // d_type; DT_UNKNOWN when the file system does not tell
    };

    // Reads the entries other than "." and ".." of the open folder `fd`. A
    // read that fails ends the listing and is counted in failed().
    void read(int fd);

    // Byte order of the names; a name that is a prefix of another comes first.
    void sort_by_name();
    void sort_by_name_descending();

    const std::vector<Entry>& entries() const { return entries_; }
    std::uint64_t failed() const { return failed_; }
    // The errno that ended a failed listing.
    int error() const { return error_; }

    // Whether the listing holds buffers (a listing read before keeps them).
    bool holds_buffers() const { return entries_.capacity() > 0; }

    std::string_view name(const Entry& entry) const { return {names_.data() + entry.offset, entry.length}; }
    // The name as a NUL-terminated string for the *at() calls.
    const char* c_name(const Entry& entry) const { return names_.data() + entry.offset; }

  private:
    std::string names_;
    std::vector<Entry> entries_;
    std::uint64_t failed_ = 0;
    int error_ = 0;
};

}  // namespace ravirov

/*
 * Copies a byte range out of a volume held in memory, and fails with block_read_failed before
 * touching the destination when the range does not fit.
 */
#include <algorithm>

#include "checked_math.h"
#include "ntfs_core/block_reader.h"

namespace ravirov::ntfs {

NtfsStatus MemoryBlockReader::read_exact(std::uint64_t offset, std::span<std::uint8_t> destination) {
    if (!fits_inside(offset, destination.size(), volume_.size())) {
        return NtfsError{NtfsErrorKind::block_read_failed};
    }
    std::copy_n(volume_.begin() + static_cast<std::ptrdiff_t>(offset), destination.size(),
                destination.begin());
    return std::nullopt;
}

}  // namespace ravirov::ntfs

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ntfs_core/block_reader.h"
#include "ntfs_core/ntfs_result.h"

namespace ravirov::ntfs {

// One extent of a non-resident stream.
struct NtfsDataRun {
    // Absolute cluster number; 0 for a sparse run.
    std::int64_t start_cluster = 0;
    // Never 0.
    std::uint64_t cluster_count = 0;
    bool sparse = false;

    friend bool operator==(const NtfsDataRun&, const NtfsDataRun&) = default;
};

// Decodes a run list (from the run-list offset to the end of its attribute).
NtfsResult<std::vector<NtfsDataRun>> parse_data_runs(std::span<const std::uint8_t> run_list);

// The bytes [start, start + length) of the stream the runs describe: exactly
// `length` bytes, sparse ranges as zeros. A length beyond the volume size is
// refused before anything is allocated.
NtfsResult<std::vector<std::uint8_t>> read_data_runs(BlockReader& reader, std::span<const NtfsDataRun> runs,
                                                     std::uint64_t cluster_size, std::uint64_t start,
                                                     std::uint64_t length, std::uint64_t volume_size);

// The same range, as long as `destination`, read into it: a caller that reads
// a stream slice by slice reuses one buffer. On failure its content is undefined.
NtfsStatus read_data_runs_into(BlockReader& reader, std::span<const NtfsDataRun> runs,
                               std::uint64_t cluster_size, std::uint64_t start,
                               std::span<std::uint8_t> destination, std::uint64_t volume_size);

}  // namespace ravirov::ntfs

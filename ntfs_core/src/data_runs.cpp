/*
 * Decodes the run list of a non-resident stream into extents and reads byte ranges of the stream
 * through them. Decoding turns each stored cluster delta into an absolute cluster number. Reading
 * walks the runs in stream order, intersects each with the requested range, and either fills the
 * overlap with zeros or fetches it from the device. The allocating read delegates to the one that
 * fills a caller's buffer. Positions from disk go through checked arithmetic, and device ranges
 * are compared with the volume size before a read.
 */
#include "ntfs_core/data_runs.h"

#include <algorithm>

#include "checked_math.h"

namespace ravirov::ntfs {

namespace {

const NtfsError kInvalidHeader{NtfsErrorKind::invalid_attribute_header};
const NtfsError kExceedsRecord{NtfsErrorKind::attribute_exceeds_record};
const NtfsError kOverflow{NtfsErrorKind::geometry_overflow};
const NtfsError kInvalidBounds{NtfsErrorKind::invalid_record_bounds};
const NtfsError kOutsideVolume{NtfsErrorKind::mft_outside_volume};

std::uint64_t read_unsigned(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    // Callers pass at most eight bytes, which keeps the shift below 64.
    for (std::size_t i = 0; i < bytes.size(); ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
    return value;
}

// Sign-extends from the top bit of the last byte; eight bytes are taken as they are.
std::int64_t read_signed(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = read_unsigned(bytes);
    const std::size_t bits = 8 * bytes.size();
    // The single byte FE becomes -2. Shifting by 64 would be undefined, hence the size test;
    // back() needs at least one byte, which the caller ensures by treating an empty offset as
    // sparse.
    if (bits < 64 && (bytes.back() & 0x80) != 0) value |= ~std::uint64_t{0} << bits;
    return static_cast<std::int64_t>(value);
}

// How many runs the list holds before its end or its first malformed entry, so
// the decoded list is allocated once.
std::size_t count_runs(std::span<const std::uint8_t> run_list) {
    std::size_t runs = 0;
    for (std::size_t position = 0; position < run_list.size() && run_list[position] != 0; ++runs) {
        const std::uint8_t header = run_list[position];
        // Each step moves at least one byte, so the count ends on malformed input too. It only
        // sizes the reservation; parse_data_runs does the validation.
        position += 1 + (header & 0x0F) + (header >> 4);
    }
    return runs;
}

}  // namespace

// Each entry is a header byte, a cluster count and a signed delta from the previous located run;
// the header's low half gives the size of the count, its high half the size of the delta. The
// bytes 11 04 20 11 02 F0 00 give 4 clusters at 32, then 2 clusters at 16, since F0 is -16.
NtfsResult<std::vector<NtfsDataRun>> parse_data_runs(std::span<const std::uint8_t> run_list) {
    if (run_list.empty()) return kExceedsRecord;
    std::vector<NtfsDataRun> runs;
    runs.reserve(count_runs(run_list));
    std::size_t position = 0;
    std::int64_t current_cluster = 0;
    while (run_list[position] != 0) {
        const std::uint8_t header = run_list[position];
        // A high half above 8 would be a delta wider than 64 bits. The value 0x8F itself passes
        // here and fails on its length size below.
        if (header > 0x8F) return kInvalidHeader;
        const std::size_t length_size = header & 0x0F;
        const std::size_t offset_size = header >> 4;
        if (length_size < 1 || length_size > 8) return kInvalidHeader;
        // Comparing with the bytes left, before any subspan is taken, keeps both fields inside the
        // list.
        if (1 + length_size + offset_size > run_list.size() - position) return kExceedsRecord;

        NtfsDataRun run;
        run.cluster_count = read_unsigned(run_list.subspan(position + 1, length_size));
        if (run.cluster_count == 0) return kInvalidHeader;
        // A sparse run stores no delta and leaves current_cluster alone, so the next located run
        // counts from the last located one.
        if (offset_size == 0) {
            run.sparse = true;
        } else {
            const std::int64_t delta = read_signed(run_list.subspan(position + 1 + length_size, offset_size));
            const auto moved = checked_add(current_cluster, delta);
            if (!moved) return kOverflow;
            // A negative sum is kept here and refused by copy_from_run, once data is actually read
            // from such a run.
            current_cluster = *moved;
            run.start_cluster = current_cluster;
        }
        runs.push_back(run);
        position += 1 + length_size + offset_size;
        // The loop condition reads the next header, so a list that ends without its zero byte has
        // to fail here.
        if (position >= run_list.size()) return kExceedsRecord;
    }
    return runs;
}

namespace {

struct StreamRange {
    std::uint64_t start;
    std::uint64_t end;
};

// One read of a stream range into its buffer.
struct RangeRead {
    BlockReader& reader;
    std::uint64_t cluster_size;
    std::uint64_t stream_start;
    std::uint64_t volume_size;
    std::span<std::uint8_t> buffer;

    // Copies the part `overlap` of the stream, inside a run that starts at
    // stream position `run_start`, to its place in the buffer.
    NtfsStatus copy_from_run(const NtfsDataRun& run, std::uint64_t run_start, StreamRange overlap) {
        // With 4096-byte clusters, a run at stream position 8192 and an overlap starting at 13000,
        // the distance is 4808: index 1, remainder 712. If the run starts at cluster 100, the
        // device offset is 101 * 4096 + 712 = 414408.
        const std::uint64_t cluster_index = (overlap.start - run_start) / cluster_size;
        const std::uint64_t remainder = (overlap.start - run_start) % cluster_size;
        if (cluster_index > static_cast<std::uint64_t>(INT64_MAX)) return kOverflow;
        const auto device_cluster = checked_add(run.start_cluster, static_cast<std::int64_t>(cluster_index));
        if (!device_cluster) return kOverflow;
        // This must precede the unsigned cast below, which would turn a negative cluster into a
        // huge offset.
        if (*device_cluster < 0) return kOutsideVolume;
        const auto cluster_offset = checked_mul(static_cast<std::uint64_t>(*device_cluster), cluster_size);
        if (!cluster_offset) return kOverflow;
        const auto device_offset = checked_add(*cluster_offset, remainder);
        if (!device_offset) return kOverflow;
        const std::uint64_t bytes = overlap.end - overlap.start;
        const auto device_end = checked_add(*device_offset, bytes);
        if (!device_end) return kOverflow;
        // The end is exclusive, so a read may finish exactly at the volume's last byte.
        if (*device_end > volume_size) return kOutsideVolume;
        return reader.read_exact(*device_offset, buffer.subspan(overlap.start - stream_start, bytes));
    }

    void zero(StreamRange overlap) {
        const auto part = buffer.subspan(overlap.start - stream_start, overlap.end - overlap.start);
        std::fill(part.begin(), part.end(), std::uint8_t{0});
    }
};

}  // namespace

NtfsResult<std::vector<std::uint8_t>> read_data_runs(BlockReader& reader, std::span<const NtfsDataRun> runs,
                                                     std::uint64_t cluster_size, std::uint64_t start,
                                                     std::uint64_t length, std::uint64_t volume_size) {
    if (!checked_add(start, length)) return kOverflow;
    if (length > volume_size) return kOutsideVolume;
    std::vector<std::uint8_t> buffer(length);
    if (const NtfsStatus failure =
            read_data_runs_into(reader, runs, cluster_size, start, buffer, volume_size))
        return *failure;
    return buffer;
}

NtfsStatus read_data_runs_into(BlockReader& reader, std::span<const NtfsDataRun> runs,
                               std::uint64_t cluster_size, std::uint64_t start,
                               std::span<std::uint8_t> destination, std::uint64_t volume_size) {
    const std::uint64_t length = destination.size();
    const auto end = checked_add(start, length);
    if (!end) return kOverflow;
    if (length > volume_size) return kOutsideVolume;
    if (cluster_size == 0 || runs.empty()) {
        // An empty range needs no runs and succeeds; any other has nothing to be read from.
        if (length == 0) return std::nullopt;
        return kInvalidBounds;
    }

    RangeRead range{reader, cluster_size, start, volume_size, destination};
    std::uint64_t run_start = 0;
    for (const NtfsDataRun& run : runs) {
        const auto run_bytes = checked_mul(cluster_size, run.cluster_count);
        if (!run_bytes) return kOverflow;
        const auto run_end = checked_add(run_start, *run_bytes);
        if (!run_end) return kOverflow;
        // For a request of [5000, 9000), a run covering [0, 4096) gives start 5000 and end 4096,
        // which is no overlap. The next run, covering [4096, 12288), gives the whole request.
        const StreamRange overlap{std::max(start, run_start), std::min(*end, *run_end)};
        if (overlap.start < overlap.end) {
            if (run.sparse) {
                range.zero(overlap);
            } else if (const NtfsStatus failure = range.copy_from_run(run, run_start, overlap)) {
                return failure;
            }
        }
        // Runs past the end of the range are not looked at, so an oversized one there does not
        // fail this read.
        if (*run_end >= *end) return std::nullopt;
        run_start = *run_end;
    }
    // The runs ended before the range did. Parts they covered may already be in the destination.
    return kInvalidBounds;
}

}  // namespace ravirov::ntfs

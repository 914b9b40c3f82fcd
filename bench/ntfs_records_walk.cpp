// Reads every MFT record of an NTFS image through the structure reader: the
// boot sector, record 0, the runs of the MFT's data stream, then the whole
// stream in slices, each record fixed up in place and its attributes walked
// where they lie (no copy, no allocation per attribute). Prints
// how many records it read, how many are in use and how many attributes they
// hold. Used by ntfs_records_vs_ntfsls.sh.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "ntfs_core/ntfs_core.h"

namespace {

using namespace ravirov::ntfs;

// Reads an image file with pread, as the bridge reads a device.
class ImageReader final : public BlockReader {
  public:
    explicit ImageReader(int descriptor) : descriptor_(descriptor) {}

    NtfsStatus read_exact(std::uint64_t offset, std::span<std::uint8_t> destination) override {
        std::size_t done = 0;
        while (done < destination.size()) {
            const ssize_t got = pread(descriptor_, destination.data() + done, destination.size() - done,
                                      static_cast<off_t>(offset + done));
            if (got <= 0) return NtfsError{NtfsErrorKind::block_read_failed};
            done += static_cast<std::size_t>(got);
        }
        return std::nullopt;
    }

  private:
    int descriptor_;
};

struct WalkCount {
    std::uint64_t records = 0;
    std::uint64_t in_use = 0;
    std::uint64_t attributes = 0;
};

// Slots never written fail their signature check and are passed over, as are
// records not in use; any other failure ends the walk.
NtfsStatus walk_slice(std::span<std::uint8_t> slice, std::uint64_t record_size, WalkCount& count) {
    for (std::uint64_t offset = 0; offset + record_size <= slice.size(); offset += record_size) {
        const std::span<std::uint8_t> record = slice.subspan(offset, record_size);
        ++count.records;
        const NtfsResult<NtfsFileRecordHeader> header = parse_file_record_header(record, record_size);
        if (!header && header.error().kind == NtfsErrorKind::invalid_record_signature) continue;
        if (!header) return header.error();
        if (!header->in_use()) continue;
        if (NtfsStatus failure = apply_update_sequence_array(record, *header, kUpdateSequenceStride))
            return failure;
        NtfsResult<NtfsAttributeCursor> cursor = NtfsAttributeCursor::over(record, *header);
        if (!cursor) return cursor.error();
        for (;;) {
            const NtfsResult<std::optional<NtfsAttributeView>> attribute = cursor->next();
            if (!attribute) return attribute.error();
            if (!*attribute) break;
            ++count.attributes;
        }
        ++count.in_use;
    }
    return std::nullopt;
}

NtfsResult<WalkCount> walk_mft(BlockReader& reader) {
    std::vector<std::uint8_t> sector(kBootSectorSize);
    if (NtfsStatus failure = reader.read_exact(0, sector)) return *failure;
    const NtfsResult<NtfsBootSector> boot = parse_boot_sector(sector);
    if (!boot) return boot.error();
    const NtfsVolumeInspector inspector(*boot);
    const NtfsResult<NtfsMftRecord> record_zero = inspector.read_mft_record_zero(reader);
    if (!record_zero) return record_zero.error();
    const NtfsResult<std::vector<NtfsAttribute>> attributes =
        parse_record_attributes(record_zero->bytes, record_zero->header);
    if (!attributes) return attributes.error();
    const NtfsAttribute* data = find_unnamed_non_resident(*attributes, kDataAttribute);
    if (data == nullptr || !data->data_size) return NtfsError{NtfsErrorKind::invalid_attribute_header};
    const NtfsResult<std::span<const std::uint8_t>> run_list = attribute_run_list(*data);
    if (!run_list) return run_list.error();
    const NtfsResult<std::vector<NtfsDataRun>> runs = parse_data_runs(*run_list);
    if (!runs) return runs.error();

    const std::uint64_t record_size = record_zero->bytes.size();
    const std::uint64_t stream_size = *data->data_size / record_size * record_size;
    // 64 records a slice, read into one buffer: small enough to stay in the caches.
    const std::uint64_t slice_size = 64 * record_size;
    WalkCount count;
    std::vector<std::uint8_t> buffer(slice_size);
    for (std::uint64_t start = 0; start < stream_size; start += slice_size) {
        const std::span<std::uint8_t> slice =
            std::span(buffer).first(std::min(slice_size, stream_size - start));
        if (NtfsStatus failure =
                read_data_runs_into(reader, *runs, boot->cluster_size(), start, slice, *boot->volume_size()))
            return *failure;
        if (NtfsStatus failure = walk_slice(slice, record_size, count)) return *failure;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s NTFS-IMAGE\n", argv[0]);
        return 2;
    }
    const int descriptor = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        std::perror(argv[1]);
        return 1;
    }
    ImageReader reader(descriptor);
    const NtfsResult<WalkCount> count = walk_mft(reader);
    close(descriptor);
    if (!count) {
        std::fprintf(stderr, "%s\n", ntfs_error_text(count.error()).c_str());
        return 1;
    }
    std::printf(
        "records %llu, in use %llu, attributes %llu\n", static_cast<unsigned long long>(count->records),
        static_cast<unsigned long long>(count->in_use), static_cast<unsigned long long>(count->attributes));
    return 0;
}

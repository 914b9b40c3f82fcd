// libFuzzer target over the NTFS reader. The input is the start of a volume,
// read through the in-memory block reader: the boot sector, MFT record 0 and
// its attributes (listed, and walked in place by the cursor), the runs of the
// MFT's data stream, record 3 ($Volume) read through those runs, its
// attributes and the resident value of 0x70, the way the bridge's inspection
// walks a real partition.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ntfs_core/ntfs_core.h"

namespace {

using namespace ravirov::ntfs;

constexpr std::uint64_t kVolumeRecord = 3;

// Every view the reader hands out must lie inside the buffer it came from.
void require_inside(std::span<const std::uint8_t> view, std::span<const std::uint8_t> buffer) {
    if (view.empty()) return;
    if (view.data() < buffer.data() || view.data() + view.size() > buffer.data() + buffer.size())
        __builtin_trap();
}

// The cursor reads in place the attributes the list holds and fails where the list fails.
void walk_in_place(const NtfsMftRecord& record, const NtfsResult<std::vector<NtfsAttribute>>& attributes) {
    NtfsResult<NtfsAttributeCursor> cursor = NtfsAttributeCursor::over(record.bytes, record.header);
    NtfsStatus failure;
    if (!cursor) failure = cursor.error();
    std::vector<const std::uint8_t*> starts;
    while (!failure) {
        const NtfsResult<std::optional<NtfsAttributeView>> next = cursor->next();
        if (!next) {
            failure = next.error();
        } else if (!*next) {
            break;
        } else {
            require_inside((*next)->raw(), record.bytes);
            starts.push_back((*next)->raw().data());
        }
    }
    if (failure) {
        if (attributes || attributes.error() != *failure) __builtin_trap();
        return;
    }
    if (!attributes || attributes->size() != starts.size()) __builtin_trap();
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if ((*attributes)[i].raw.data() != starts[i]) __builtin_trap();
    }
}

NtfsResult<std::vector<NtfsAttribute>> walk_attributes(const NtfsMftRecord& record) {
    NtfsResult<std::vector<NtfsAttribute>> attributes = parse_record_attributes(record.bytes, record.header);
    walk_in_place(record, attributes);
    if (!attributes) return attributes;
    for (const NtfsAttribute& attribute : *attributes) {
        require_inside(attribute.raw, record.bytes);
        if (const auto value = resident_attribute_value(attribute)) require_inside(*value, record.bytes);
        if (const auto run_list = attribute_run_list(attribute)) require_inside(*run_list, record.bytes);
    }
    return attributes;
}

void read_volume_record(BlockReader& reader, const NtfsVolumeInspector& inspector,
                        const std::vector<NtfsAttribute>& record_zero_attributes) {
    const NtfsAttribute* data = find_unnamed_non_resident(record_zero_attributes, kDataAttribute);
    if (data == nullptr) return;
    const NtfsResult<std::span<const std::uint8_t>> run_list = attribute_run_list(*data);
    if (!run_list) return;
    const NtfsResult<std::vector<NtfsDataRun>> runs = parse_data_runs(*run_list);
    if (!runs) return;
    const NtfsResult<NtfsMftRecord> record = inspector.read_mft_record(reader, *runs, kVolumeRecord);
    if (!record) return;
    if (record->bytes.size() != *inspector.boot_sector().file_record_size()) __builtin_trap();
    const NtfsResult<std::vector<NtfsAttribute>> attributes = walk_attributes(*record);
    if (!attributes) return;
    for (const NtfsAttribute& attribute : *attributes) {
        if (attribute.type_code == kVolumeInformationAttribute) {
            (void)resident_attribute_value(attribute);
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> volume(data, size);
    MemoryBlockReader reader(volume);
    const NtfsResult<NtfsBootSector> boot = parse_boot_sector(volume.first(std::min(size, kBootSectorSize)));
    if (!boot) return 0;
    const NtfsVolumeInspector inspector(*boot);
    const NtfsResult<NtfsMftRecord> record_zero = inspector.read_mft_record_zero(reader);
    if (!record_zero) return 0;
    const NtfsResult<std::vector<NtfsAttribute>> attributes = walk_attributes(*record_zero);
    if (!attributes) return 0;
    read_volume_record(reader, inspector, *attributes);
    return 0;
}

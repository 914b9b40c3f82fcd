/*
 * Checks the NTFS structures of a mounted partition through its device node and reports layout
 * figures with a volume state. inspect_volume validates the id, runs a fresh discovery and opens
 * the device. inspect_structure then goes from the boot sector to MFT record 0 and its attributes,
 * and inspect_volume_state follows the MFT's data runs to record 3 for the volume flags.
 * Structural failures travel as NtfsError until inspect_volume turns them into text, except that a
 * failed state check just yields "unknown".
 */
#include "ntfs/inspection.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "ntfs/device_reader.h"
#include "ntfs/discovery.h"
#include "ntfs_core/ntfs_core.h"
#include "platform/disk_device_node.h"

namespace bridge::ntfs {
namespace {
using namespace ravirov::ntfs;

const NtfsError kOverflow{NtfsErrorKind::geometry_overflow};
const NtfsError kInvalidAttribute{NtfsErrorKind::invalid_attribute_header};
const NtfsError kInvalidVolumeInformation{NtfsErrorKind::invalid_volume_information};

constexpr std::uint16_t kVolumeDirty = 0x0001;
constexpr std::uint16_t kRepairFlags = 0x0002 | 0x0004;
constexpr std::uint16_t kKnownFlags = 0x000F;

std::string open_failure(int error) {
    // Both codes mean that access was refused, which the user can change, so they get their own
    // advice; other codes show the system's error text.
    if (error == EACCES || error == EPERM) {
        return "macOS не дала доступ к устройству для read-only проверки. Извлеките и подключите диск "
               "заново, "
               "затем разрешите доступ Kalvor Ravirov к съёмным томам. Запись на диск не выполнялась.";
    }
    return "Не удалось прочитать NTFS-устройство для проверки структуры: " +
           std::string(std::strerror(error)) +
           ". Убедитесь, что диск подключён и не извлечён во время проверки.";
}

// The MFT's own data stream runs, checked to reach at least past record 3.
NtfsResult<std::vector<NtfsDataRun>> mft_runs(const std::vector<NtfsAttribute>& attributes,
                                              std::uint64_t record_size) {
    // Record 3 is located through the run list of the MFT's data attribute, which a resident
    // attribute does not have. Missing size or offset is refused here, before either optional is
    // dereferenced below.
    const NtfsAttribute* data = find_unnamed_non_resident(attributes, kDataAttribute);
    if (data == nullptr || !data->data_size || !data->run_list_offset) return kInvalidAttribute;
    // Must come before the multiplication below, which could otherwise wrap and let a stream that
    // is too short pass.
    if (record_size > std::numeric_limits<std::uint64_t>::max() / 4) return kOverflow;
    // Record 3 occupies the bytes from 3 to 4 times the record size, so 1024-byte records need a
    // stream of at least 4096 bytes.
    if (*data->data_size < 4 * record_size) return NtfsError{NtfsErrorKind::invalid_record_bounds};
    if (*data->run_list_offset >= data->raw.size()) return NtfsError{NtfsErrorKind::attribute_exceeds_record};
    const auto run_list = attribute_run_list(*data);
    if (!run_list) return run_list.error();
    return parse_data_runs(*run_list);
}

std::string state_of_flags(std::uint16_t flags) {
    // The known flags are the low four bits, so a plain comparison finds any higher bit. The order
    // of the tests ranks the states: 0x0011 is "unknown" despite its dirty bit, 0x0003 is "dirty",
    // and 0x0002 is "repair_required".
    if (flags > kKnownFlags) return "unknown";
    if (flags & kVolumeDirty) return "dirty";
    if (flags & kRepairFlags) return "repair_required";
    return "clean";
}

NtfsResult<NtfsInspection> inspect_structure(const std::string& id, BlockReader& reader) {
    std::vector<std::uint8_t> first_sector(kBootSectorSize);
    // The status holds an error when the read failed, so true means failure here, the reverse of
    // the result checks that follow.
    if (const NtfsStatus failure = reader.read_exact(0, first_sector)) return *failure;
    const auto boot_sector = parse_boot_sector(first_sector);
    if (!boot_sector) return boot_sector.error();
    const NtfsVolumeInspector inspector(*boot_sector);
    const auto record_zero = inspector.read_mft_record_zero(reader);
    if (!record_zero) return record_zero.error();
    const auto attributes = parse_record_attributes(record_zero->bytes, record_zero->header);
    if (!attributes) return attributes.error();
    // An error here does not end the inspection: it becomes "unknown" below, and the layout
    // figures are still returned.
    const auto state = inspect_volume_state(inspector, reader);
    const auto record_size = boot_sector->file_record_size();
    if (!record_size) return record_size.error();

    NtfsInspection inspection;
    inspection.bytes_per_sector = boot_sector->bytes_per_sector;
    inspection.file_record_size = *record_size;
    inspection.id = id;
    inspection.mft_cluster = boot_sector->mft_cluster;
    for (const auto& attribute : *attributes)
        inspection.mft_record_zero_attribute_types.push_back(attribute.type_code);
    inspection.mft_record_zero_used_size = record_zero->header.bytes_in_use;
    inspection.sectors_per_cluster = boot_sector->sectors_per_cluster;
    inspection.total_sectors = boot_sector->total_sectors;
    inspection.volume_state = state ? *state : "unknown";
    return inspection;
}

}  // namespace

// Reads record 0 again instead of taking it from inspect_structure, so a caller needs just an
// inspector and a reader.
NtfsResult<std::string> inspect_volume_state(const NtfsVolumeInspector& inspector, BlockReader& reader) {
    const auto record_size = inspector.boot_sector().file_record_size();
    if (!record_size) return record_size.error();
    const auto record_zero = inspector.read_mft_record_zero(reader);
    if (!record_zero) return record_zero.error();
    const auto attributes = parse_record_attributes(record_zero->bytes, record_zero->header);
    if (!attributes) return attributes.error();
    const auto runs = mft_runs(*attributes, *record_size);
    if (!runs) return runs.error();
    // The record is fixed up in 512-byte blocks whatever the sector size.
    const auto volume_record = inspector.read_mft_record(reader, *runs, 3);
    if (!volume_record) return volume_record.error();
    const auto volume_attributes = parse_record_attributes(volume_record->bytes, volume_record->header);
    if (!volume_attributes) return volume_attributes.error();
    // The first volume information attribute decides: if it is malformed the call fails without
    // looking for another, and a record that has none is an error too.
    for (const auto& attribute : *volume_attributes) {
        if (attribute.type_code != kVolumeInformationAttribute) continue;
        const auto value = resident_attribute_value(attribute);
        if (!value) return value.error();
        // Bytes 8 and 9 hold the major and minor NTFS version, so anything but 3.1 is refused. The
        // flags fill bytes 10 and 11, hence the minimum of 12, which must be tested before the
        // indexing.
        if (value->size() < 12 || (*value)[8] != 3 || (*value)[9] != 1) return kInvalidVolumeInformation;
        return state_of_flags(read_u16(*value, 10));
    }
    return kInvalidVolumeInformation;
}

std::variant<NtfsInspection, std::string> inspect_volume(const std::string& id) {
    // Refusing a malformed id first avoids a diskutil run and is what allows the unchecked
    // dereference of the same call further down.
    if (!requested_disk_identifier(id)) return std::string("Некорректный NTFS identifier.");
    const auto discovery = discover_macos();
    // The pointer refers to a record inside the discovery, so that must stay in a local variable
    // while the pointer is used.
    const auto* volume = find_requested_volume(discovery, id);
    if (volume == nullptr) return std::string("NTFS-раздел не найден в повторной trusted-проверке.");
    if (!volume->mounted) {
        return std::string("Сначала подключите NTFS-раздел, затем повторите проверку структуры.");
    }
    const auto node = disk_device_node(*requested_disk_identifier(id));
    // An empty node comes with no error number, so ENOENT supplies the reason in the message.
    if (node.empty()) return open_failure(ENOENT);
    auto opened = DeviceReader::open(node);
    // The variant holds either an error number or the reader; std::get below relies on this early
    // return.
    if (const auto* error = std::get_if<int>(&opened)) return open_failure(*error);
    auto inspection = inspect_structure(id, std::get<DeviceReader>(opened));
    if (!inspection) return ntfs_error_text(inspection.error());
    return std::move(inspection).value();
}

}  // namespace bridge::ntfs

/*
 * Copies the facts of a smartctl JSON report into a disk record. Values are looked up by path,
 * checked for type and range, and come back as nothing when unusable, so a missing count stays
 * different from zero. For several facts a general or NVMe entry is preferred and an ATA attribute
 * fills the gap.
 */
#include "parsers/smartctl_fields.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

using nlohmann::json;

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

// The value at a pointer made of object keys only, or null when any step is missing.
const json* at_pointer(const json& value, std::string_view pointer) {
    const json* current = &value;
    while (!pointer.empty()) {
        // Drops the slash, then takes the key up to the next one: "/a/b" gives "a" and leaves
        // "/b". Pointers must therefore start with a slash; an empty one gives the value itself.
        pointer.remove_prefix(1);
        const auto key = pointer.substr(0, pointer.find('/'));
        pointer.remove_prefix(key.size());
        if (!current->is_object()) return nullptr;
        const auto found = current->find(key);
        if (found == current->end()) return nullptr;
        current = &*found;
    }
    return current;
}

std::optional<std::uint64_t> unsigned_at(const json& report, std::string_view pointer) {
    const json* value = at_pointer(report, pointer);
    if (value == nullptr) return std::nullopt;
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    // A number stored as signed is accepted too, as long as it is not negative.
    if (value->is_number_integer() && value->get<std::int64_t>() >= 0) return value->get<std::uint64_t>();
    return std::nullopt;
}

std::optional<std::int64_t> signed_at(const json& report, std::string_view pointer) {
    const json* value = at_pointer(report, pointer);
    if (value == nullptr || !value->is_number_integer()) return std::nullopt;
    // An unsigned value above the signed maximum would come out negative when read as signed, so
    // it is refused.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()) {
        return std::nullopt;
    }
    return value->get<std::int64_t>();
}

std::optional<std::uint64_t> saturating_times(std::optional<std::uint64_t> count, std::uint64_t unit) {
    if (!count) return std::nullopt;
    std::uint64_t product = 0;
    // An overflowing product becomes the 64-bit maximum, while an absent count was already
    // returned as absent.
    return __builtin_mul_overflow(*count, unit, &product) ? kMaxU64 : product;
}

std::optional<std::int32_t> temperature(const json& report) {
    auto reading = signed_at(report, "/temperature/current");
    // The second place is tried only when the first holds no usable integer, not when its value is
    // outside 32 bits.
    if (!reading) reading = signed_at(report, "/nvme_smart_health_information_log/temperature");
    if (!reading || *reading < std::numeric_limits<std::int32_t>::min() ||
        *reading > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*reading);
}

template <typename T>
std::optional<T> first_of(std::optional<T> preferred, std::optional<T> fallback) {
    // A preferred value of zero counts as present and wins over the fallback.
    return preferred ? preferred : fallback;
}

}  // namespace

std::optional<std::uint64_t> ata_attribute_raw(const json& report, std::uint64_t id) {
    const json* table = at_pointer(report, "/ata_smart_attributes/table");
    if (table == nullptr || !table->is_array()) return std::nullopt;
    for (const auto& attribute : *table) {
        // An entry without a readable id compares unequal and is skipped. The first entry with the
        // id decides, even when its raw value is unusable.
        if (unsigned_at(attribute, "/id") == id) return unsigned_at(attribute, "/raw/value");
    }
    return std::nullopt;
}

// Name and health keep their former values when the report lacks them. The fields from the
// temperature on are assigned in any case, so a missing value clears what the record held.
void apply_smartctl_report(PhysicalDiskRecord& record, const json& report) {
    if (const json* model = at_pointer(report, "/model_name"); model != nullptr && model->is_string()) {
        record.name = std::string(ravirov::trim_white_space(model->get_ref<const std::string&>()));
    }
    if (const json* passed = at_pointer(report, "/smart_status/passed");
        passed != nullptr && passed->is_boolean()) {
        record.health_status = passed->get<bool>() ? "Verified" : "Failed";
    }
    constexpr std::string_view kNvme = "/nvme_smart_health_information_log";
    const auto nvme = [&](std::string_view key) {
        return unsigned_at(report, std::string(kNvme) + "/" + std::string(key));
    };
    // NVMe counts data in thousands of 512-byte units, so 2 units are 1024000 bytes; the ATA
    // counts below are multiplied by 512.
    constexpr std::uint64_t kNvmeDataUnit = 512000;
    constexpr std::uint64_t kAtaSector = 512;
    record.temperature_celsius = temperature(report);
    record.power_on_hours =
        first_of(unsigned_at(report, "/power_on_time/hours"), ata_attribute_raw(report, 9));
    record.total_bytes_written = first_of(saturating_times(nvme("data_units_written"), kNvmeDataUnit),
                                          saturating_times(ata_attribute_raw(report, 241), kAtaSector));
    record.total_bytes_read = first_of(saturating_times(nvme("data_units_read"), kNvmeDataUnit),
                                       saturating_times(ata_attribute_raw(report, 242), kAtaSector));
    const auto used = nvme("percentage_used");
    // The range is checked before the value is narrowed to eight bits, where 256 would become 0. A
    // value above 100 gives nothing.
    record.wear_percent = used && *used <= 100 ? std::optional<std::uint8_t>(*used) : std::nullopt;
    record.unsafe_shutdowns = nvme("unsafe_shutdowns");
    record.read_errors = nvme("media_errors");
}

}  // namespace bridge

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ntfs/diskutil_fields.h"

namespace bridge::ntfs {

// One NTFS partition as diskutil describes it.
struct NtfsVolumeRecord {
    std::string id;
    std::string device;
    std::string name;
    std::string mount_point;
    std::string volume_uuid;
    std::uint64_t total_bytes = 0;
    std::uint64_t available_bytes = 0;
    bool mounted = false;
    bool read_only = true;
    std::string filesystem;
    std::string state;
    std::string safety_state;
    std::string write_block_reason;
};

struct NtfsDiscovery {
    std::string source;
    std::vector<NtfsVolumeRecord> volumes;
    std::string limitation;
};

// How long a diskutil run may take before its process group is killed: a hung
// tool must not leave a bridge behind at every poll of the NTFS page.
struct DiskutilLimits {
    std::uint64_t query_seconds = 20;
    std::uint64_t action_seconds = 60;
};

// The record of one partition's info report; nothing when it is not NTFS.
std::optional<NtfsVolumeRecord> volume_record(const std::string& identifier, const InfoFields& fields);

// Every NTFS partition diskutil lists, sorted by id; never fails.
NtfsDiscovery discover_macos(const DiskutilLimits& limits = {});

// The volume a fresh discovery holds for a requested "ntfs:diskNsM" id.
const NtfsVolumeRecord* find_requested_volume(const NtfsDiscovery& discovery, const std::string& id);

// The disk identifier of a well-formed "ntfs:diskNsM" id; nothing otherwise.
std::optional<std::string> requested_disk_identifier(const std::string& id);

}  // namespace bridge::ntfs

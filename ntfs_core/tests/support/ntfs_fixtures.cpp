/*
 * Builds NTFS structures in memory for the tests, field by field at fixed offsets and in
 * little-endian order. RecordBuilder appends attributes at a moving position; plain() closes the
 * record and saves the sector tails, and protect() overwrites those tails in a copy.
 */
#include "ntfs_fixtures.h"

#include <algorithm>
#include <string_view>

namespace ravirov::ntfs::testing {

// The low byte goes first, so 0x0A0B is stored as 0B 0A. The offset is not checked; the caller
// must keep the whole value inside the buffer.
void put_u16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    for (std::size_t i = 0; i < 2; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put_u32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put_u64(Bytes& bytes, std::size_t offset, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes valid_boot_sector() {
    Bytes sector(512, 0);
    constexpr std::string_view oem = "NTFS    ";
    std::copy(oem.begin(), oem.end(), sector.begin() + 3);
    put_u16(sector, 11, 512);
    sector[13] = 8;
    put_u64(sector, 40, 32767);
    put_u64(sector, 48, 4);
    put_u64(sector, 56, 2047);
    // As a signed byte this is -10, which means records of 2^10 = 1024 bytes; a positive value, as
    // at byte 68, counts clusters instead.
    sector[64] = 0xF6;
    sector[68] = 0x01;
    put_u64(sector, 72, 0x1122334455667788);
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

RecordBuilder::RecordBuilder(std::size_t record_size) : bytes_(record_size, 0) {
    constexpr std::string_view signature = "FILE";
    std::copy(signature.begin(), signature.end(), bytes_.begin());
    put_u16(bytes_, 4, kUpdateSequenceOffset);
    // One entry for the sequence number and one per sector, so 3 for 1024 bytes. Between offsets
    // 48 and 56 there is room for 4 entries, which limits a record to three sectors.
    put_u16(bytes_, 6, static_cast<std::uint16_t>(record_size / 512 + 1));
    put_u16(bytes_, 16, 1);
    put_u16(bytes_, 18, 1);
    put_u16(bytes_, 20, kFirstAttributeOffset);
    put_u16(bytes_, 22, 0x0001);
    put_u32(bytes_, 28, static_cast<std::uint32_t>(record_size));
}

RecordBuilder& RecordBuilder::resident(std::uint32_t type_code, std::span<const std::uint8_t> value) {
    // Rounds up to a multiple of 8: a 5-byte value needs 29 bytes and takes 32. The next attribute
    // starts right after this length, and a reader steps by it.
    const std::size_t length = (24 + value.size() + 7) / 8 * 8;
    put_u32(bytes_, position_, type_code);
    put_u32(bytes_, position_ + 4, static_cast<std::uint32_t>(length));
    put_u32(bytes_, position_ + 16, static_cast<std::uint32_t>(value.size()));
    put_u16(bytes_, position_ + 20, 24);
    std::copy(value.begin(), value.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + 24));
    position_ += length;
    return *this;
}

RecordBuilder& RecordBuilder::non_resident(std::uint32_t type_code, std::span<const std::uint8_t> run_list,
                                           std::uint64_t data_size) {
    const std::size_t length = (64 + run_list.size() + 7) / 8 * 8;
    put_u32(bytes_, position_, type_code);
    put_u32(bytes_, position_ + 4, static_cast<std::uint32_t>(length));
    // Marks the attribute as non-resident, so the run list at offset 64 takes the place of a
    // value. The three sizes further down are all set to data_size.
    bytes_[position_ + 8] = 1;
    put_u16(bytes_, position_ + 32, 64);
    put_u64(bytes_, position_ + 40, data_size);
    put_u64(bytes_, position_ + 48, data_size);
    put_u64(bytes_, position_ + 56, data_size);
    std::copy(run_list.begin(), run_list.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + 64));
    position_ += length;
    return *this;
}

// The position does not move, so closing twice gives the same record, and an attribute added later
// overwrites the end marker.
void RecordBuilder::finish() {
    put_u32(bytes_, position_, 0xFFFFFFFF);
    put_u32(bytes_, 24, static_cast<std::uint32_t>(position_ + 8));
}

Bytes RecordBuilder::plain() {
    finish();
    put_u16(bytes_, kUpdateSequenceOffset, kSequenceNumber);
    for (std::size_t sector = 0; sector < bytes_.size() / 512; ++sector) {
        // For sector 0 the tail at 510 is saved at 50, and for sector 1 the tail at 1022 is saved
        // at 52; offset 48 itself holds the sequence number.
        const std::size_t tail = (sector + 1) * 512 - 2;
        const std::size_t saved = kUpdateSequenceOffset + 2 + 2 * sector;
        bytes_[saved] = bytes_[tail];
        bytes_[saved + 1] = bytes_[tail + 1];
    }
    return bytes_;
}

Bytes RecordBuilder::protect() {
    // Only the copy gets the sequence number in its tails. The builder keeps the real bytes, so a
    // later plain() still saves the right ones.
    Bytes record = plain();
    for (std::size_t sector = 0; sector < record.size() / 512; ++sector) {
        put_u16(record, (sector + 1) * 512 - 2, kSequenceNumber);
    }
    return record;
}

}  // namespace ravirov::ntfs::testing

/*
 * Pins the message text of the error kinds, both through ntfs_error_text and through the stream
 * operator. One test walks the kinds by number, the other shows which messages include the error's
 * value.
 */
#include "ntfs_core/ntfs_error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ravirov::ntfs {
namespace {

TEST(NtfsErrorText, EveryCaseHasItsTextInDeclarationOrder) {
    const char* const texts[] = {
        "NTFS boot sector is shorter than 512 bytes",
        "NTFS OEM identifier is invalid",
        "invalid bytes-per-sector value: 0",
        "invalid sectors-per-cluster value: 0",
        "NTFS volume has no usable sectors",
        "MFT location is outside the volume",
        "invalid NTFS record geometry",
        "NTFS geometry overflows an integer",
        "NTFS file record signature is invalid",
        "NTFS file record contains invalid bounds",
        "NTFS attribute header is invalid",
        "NTFS attribute exceeds the file record",
        "NTFS Update Sequence Array is invalid",
        "failed to read NTFS volume blocks",
        "NTFS cluster bitmap is invalid",
        "NTFS volume has no requested free clusters",
        "NTFS cluster is outside the volume",
        "NTFS directory index is invalid",
        "NTFS volume information attribute is invalid",
        "NTFS data stream requires an unsupported codec or mode",
    };
    // The index is cast to the enum, so the table must follow the order of the enumerators; a new
    // kind in the middle shifts the texts after it. No value is given here, which is why the two
    // messages that show one end in 0.
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(ntfs_error_text(NtfsError{static_cast<NtfsErrorKind>(i)}), texts[i]) << "case " << i + 1;
    }
}

TEST(NtfsErrorText, OnlyTheSectorFieldsShowTheirValue) {
    EXPECT_EQ(ntfs_error_text({NtfsErrorKind::invalid_bytes_per_sector, 768}),
              "invalid bytes-per-sector value: 768");
    EXPECT_EQ(ntfs_error_text({NtfsErrorKind::invalid_sectors_per_cluster, 244}),
              "invalid sectors-per-cluster value: 244");
    // The 9 must not appear, because this message has no place for a value.
    EXPECT_EQ(ntfs_error_text({NtfsErrorKind::geometry_overflow, 9}), "NTFS geometry overflows an integer");
    std::ostringstream out;
    out << NtfsError{NtfsErrorKind::invalid_sectors_per_cluster, 6};
    EXPECT_EQ(out.str(), "invalid sectors-per-cluster value: 6");
}

}  // namespace
}  // namespace ravirov::ntfs

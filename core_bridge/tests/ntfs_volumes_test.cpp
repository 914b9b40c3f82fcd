/*
 * Checks how NTFS volumes are discovered from diskutil's printed text: list supplies the
 * identifiers, and one info run for each decides whether it is NTFS and fills in its facts. The
 * first two tests compare the whole answer of the ntfs-volumes command, the last calls discovery
 * directly to shorten its time limit. A list that fails or hangs gives the source "unavailable"
 * and no volumes, not an error status.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "fake_diskutil.h"
#include "ntfs/discovery.h"

namespace {
using ntfs_test::FakeDiskutil;

class NtfsVolumes : public FakeDiskutil {};

// disk2s1 stands in the list twice, the second time in brackets after disk3s1, yet it must be
// probed and reported once.
TEST_F(NtfsVolumes, ListsEachNtfsPartitionOnceSortedById) {
    write_list(
        "/dev/disk2 (external, physical):\n"
        "   1:               Windows_NTFS WINDATA                 16.8 MB    disk2s1\n"
        "/dev/disk3 (external, physical):\n"
        "   1:               Windows_NTFS                         1.0 GB     disk3s1 (disk2s1)\n"
        "   2:                   DOS_FAT_32 CAMERA                1.0 GB     disk3s2\n"
        "/dev/disk10 (external, physical):\n"
        "   1:               Windows_NTFS BACKUP                  2.0 GB     disk10s1\n");
    write_info("disk2s1", ntfs_test::mounted_ntfs_info("disk2s1", "Yes"));
    // A sparse report: with no name the identifier is used, with no personality the bundle type
    // becomes the filesystem, and absent sizes become 0. The reason line alone makes the volume
    // read-only, and its "unclean" makes the safety state dirty.
    write_info("disk3s1",
               "   Mounted:                   yes\n"
               "   Mount Point:               /Volumes/Untitled\n"
               "   Type (Bundle):             ntfs\n"
               "   Volume Read-Only Reason:   The volume was not unmounted cleanly (unclean)\n");
    // The personality outranks the bundle type, so this partition is left out although its bundle
    // says ntfs.
    write_info("disk3s2", "   File System Personality:   MS-DOS FAT32\n   Type (Bundle):   ntfs\n");
    // disk10s1 fails its info probe and is left out.

    const auto result = run({"ntfs-volumes"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    // The type column of the list filters nothing: the FAT partition is probed like the others, in
    // the order of the list.
    EXPECT_EQ(diskutil_runs(), (std::vector<std::string>{"list", "info /dev/disk2s1", "info /dev/disk3s1",
                                                         "info /dev/disk3s2", "info /dev/disk10s1"}));
    // Ends with the brace that closes a volume object, which is why both expected items finish
    // with it.
    const std::string limitation =
        R"("limitation":"Только чтение до подключения проверенного FSKit backend-а."})";
    EXPECT_EQ(
        result.out,
        R"({"protocol_version":1,"status":"ok","source":"diskutil-readonly","items":[)"
        R"({"id":"ntfs:disk2s1","device":"/dev/disk2s1","name":"WINDATA","mount_point":"/Volumes/WINDATA",)"
        R"("volume_uuid":"0A1B2C3D-0000-0000-0000-000000000001","total_bytes":16773120,)"
        R"("available_bytes":14000128,"mounted":true,"read_only":true,"filesystem":"NTFS",)"
        R"("state":"mounted_read_only","safety_state":"unknown",)"
        R"("write_block_reason":"Состояние тома не подтверждено; запись запрещена.",)"
        R"("write_capability":"disabled",)" +
            limitation + "," +
            R"({"id":"ntfs:disk3s1","device":"/dev/disk3s1","name":"disk3s1",)"
            R"("mount_point":"/Volumes/Untitled","volume_uuid":"","total_bytes":0,"available_bytes":0,)"
            R"("mounted":true,"read_only":true,"filesystem":"ntfs","state":"mounted_read_only",)"
            R"("safety_state":"dirty",)"
            R"("write_block_reason":"Том NTFS отмечен как dirty; требуется проверка в Windows.",)"
            R"("write_capability":"disabled",)" +
            limitation +
            R"(],"limitation":"Запись отключена: FSKit backend и проверка целостности ещё не подключены."})"
            "\n");
}

// No list is written, so the fake's list run fails; the command still exits with 0.
TEST_F(NtfsVolumes, FailingListIsUnavailableButOk) {
    const auto result = run({"ntfs-volumes"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, R"({"protocol_version":1,"status":"ok","source":"unavailable","items":[],)"
                          R"("limitation":"Не удалось получить список дисков через Disk Utility."})"
                          "\n");
}

TEST_F(NtfsVolumes, HungListIsKilledAtItsLimitAndUnavailable) {
    // Replaces the whole fake program, so every diskutil call would hang. With exec the killed
    // process is sleep itself.
    write_executable(system() / "usr/sbin/diskutil", "#!/bin/sh\nexec sleep 30\n");
    ::setenv("KALVOR_TEST_SYSTEM_ROOT", system().c_str(), 1);
    const auto started = std::chrono::steady_clock::now();
    const auto discovery = bridge::ntfs::discover_macos({.query_seconds = 1, .action_seconds = 1});
    ::unsetenv("KALVOR_TEST_SYSTEM_ROOT");
    // The query limit is one second and the sleep lasts 30, so staying below ten shows that the
    // limit ended the run.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(discovery.source, "unavailable");
    EXPECT_TRUE(discovery.volumes.empty());
}

}  // namespace

/*
 * Drives the inspection clients against an in-memory bridge whose answers are fixed JSON, then
 * checks the parsed result and, where it matters, the journal line left behind. Each test passes a
 * bridge to the fixture, starts one inspection and blocks until its task ends. The cases divide
 * bad input into values that are dropped or clamped, values that make the whole answer malformed,
 * and bridge failures that become an empty result. The last test covers the plain helpers for
 * mount paths and display words, which need no bridge.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"
#include "system_monitor_snapshot_keys.h"

namespace {

class DryRunInspectionsTest : public BridgeClientTest {
  protected:
    // The clients are returned by value, and the tests call an inspection on that temporary inside
    // blockingWait. The temporary lives to the end of the full expression, so it outlasts the
    // task. The bridge is shared, which lets a test keep its own pointer and look at the recorded
    // calls afterwards.
    BridgeClients service(std::shared_ptr<InMemoryBridge> bridge) const {
        return BridgeClients(journal_, exclusions_, std::move(bridge));
    }
    // A bridge that gives every request ANSWER, written out as JSON.
    static std::shared_ptr<InMemoryBridge> answering(const QString& answer) {
        return InMemoryBridge::always(InMemoryReply::parsed(answer.toUtf8().constData()));
    }
};

// Without a snapshot the answer's own source "core" is not taken over: the whole reading equals
// unavailable(). Its JSON still has all 23 keys, with 0 for a missing total and null for a missing
// battery level. The journal stays empty, unlike the disk inspections below, which add a line.
TEST_F(DryRunInspectionsTest, MonitorAnswerWithoutSnapshotGivesTheEmptyReading) {
    const auto bridge = answering(R"({"protocol_version": 1, "status": "ok", "source": "core"})");
    const SystemMonitorSnapshot reading = blockingWait(service(bridge).inspections.inspectSystemMonitor());
    EXPECT_EQ(reading, SystemMonitorSnapshot::unavailable());
    EXPECT_EQ(reading.source, QString("unavailable"));
    const nlohmann::ordered_json written = reading.toJson();
    EXPECT_EQ(written.size(), 23u);
    EXPECT_EQ(written["source"], "unavailable");
    EXPECT_EQ(written["memory_total_bytes"], 0);
    EXPECT_TRUE(written["battery_percent"].is_null());
    EXPECT_TRUE(journal().isEmpty());
}

// The snapshot's inner source is ignored; with none beside the snapshot either, the reading says
// "core". Loads of 130 and -3 become 100 and 0, while entries that are no object or have no usable
// name are dropped. A consumer's 250 % is kept as it is, so only the metric loads are clamped
// here.
TEST_F(DryRunInspectionsTest, MonitorSnapshotIsClampedAndFiltered) {
    const auto bridge = answering(R"({"protocol_version": 1, "status": "ok", "snapshot": {
    "timestamp_ms": 1700000000000, "source": "ignored", "memory_available_bytes": 4294967296,
    "cpu_percent": 12, "cpu_thermal_state": "Serious",
    "cpu_metrics": [{"name": "CPU", "load_percent": 130}, {"name": "", "load_percent": 5}, 5,
                    {"name": "P1", "load_percent": -3, "temperature_celsius": 61}],
    "memory_consumers": {"name": "not a list"},
    "battery_consumers": [{"name": "Mail", "activity_percent": 250}, {"memory_bytes": 7}, null],
    "battery_charging": null}})");
    const SystemMonitorSnapshot reading = blockingWait(service(bridge).inspections.inspectSystemMonitor());
    EXPECT_EQ(reading.source, QString("core"));
    EXPECT_EQ(reading.timestampMs, 1700000000000);
    // The input gives only the available bytes, and the free bytes take the same value.
    EXPECT_EQ(reading.memoryFreeBytes, 4294967296);
    EXPECT_EQ(reading.cpuPercent, 12.0);
    // A thermal state that is not accepted reads as absent instead of making the answer malformed.
    EXPECT_FALSE(reading.cpuThermalState);
    const QList<CpuMetricSnapshot> metrics{{"CPU", 100.0, std::nullopt}, {"P1", 0.0, 61}};
    EXPECT_EQ(reading.cpuMetrics, metrics);
    EXPECT_TRUE(reading.memoryConsumers.isEmpty());
    const QList<ProcessConsumerSnapshot> consumers{{"Mail", 0, 250.0}};
    EXPECT_EQ(reading.batteryConsumers, consumers);

    const nlohmann::ordered_json written = reading.toJson();
    // The sizes must match before the loop, since a longer reading would move the key iterator
    // past its end. ordered_json keeps insertion order, so the loop checks the order of the keys
    // as well as their names.
    ASSERT_EQ(written.size(), kSystemMonitorSnapshotKeys.size());
    auto key = kSystemMonitorSnapshotKeys.begin();
    for (const auto& [name, value] : written.items()) EXPECT_EQ(name, *key++);
    // The bridge sent the integer 12; the written form must still be a real number.
    EXPECT_TRUE(written["cpu_percent"].is_number_float());
    EXPECT_TRUE(written["cpu_thermal_state"].is_null());
    EXPECT_TRUE(written["battery_charging"].is_null());
    EXPECT_EQ(written["cpu_metrics"][0]["load_percent"], 100.0);
}

// A wrong type throws, whereas a number out of range is only clamped. 12.0 is refused for a byte
// count although it is whole, and 1 does not pass for a boolean. A wrong type deep inside a list
// entry also fails the whole snapshot.
TEST_F(DryRunInspectionsTest, MonitorValuesOfTheWrongTypeAreMalformed) {
    for (const char* snapshot :
         {R"({"memory_total_bytes": 12.0})", R"({"disk_name": 3})", R"({"cpu_percent": "high"})",
          R"({"battery_charging": 1})", R"({"cpu_metrics": [{"name": "CPU", "load_percent": "x"}]})"}) {
        SCOPED_TRACE(snapshot);
        EXPECT_THROW(SystemMonitorSnapshot::fromJson(nlohmann::json::parse(snapshot), "core"),
                     MalformedBridgeAnswer);
    }
}

// It has no disk number or temperature on purpose, and its volumes mix strings with other types.
// The text "power_cycles": null is also the place where a later test puts a bad counter, so its
// spelling and spacing must stay in step with that test.
const char* const physicalDisk = R"({"name": "disk0", "media_type": "SSD", "health_status": "Healthy",
    "operational_status": "OK", "size": "500.3 GB", "interface_type": null,
    "volumes": ["/", 3, null, "/Volumes/Data"], "power_cycles": null, "total_bytes_read": 9000000000000000000})";

TEST_F(DryRunInspectionsTest, PhysicalDisksKeepAbsentCountersAbsent) {
    const auto bridge = answering(QString(R"({"protocol_version": 1, "status": "ok", "source": "core",
    "items": [%1]})")
                                      .arg(physicalDisk));
    const PhysicalDiskScanResult scan = blockingWait(service(bridge).inspections.inspectPhysicalDisks());
    ASSERT_EQ(scan.items.size(), 1);
    const PhysicalDiskItemResult& disk = scan.items.first();
    // A missing disk number falls back to 0, but missing counters stay empty, so "not reported"
    // can be told from a real zero.
    EXPECT_EQ(disk.diskNumber, 0);
    EXPECT_EQ(disk.interfaceType, QString("Unknown"));
    EXPECT_EQ(disk.volumes, QStringList({"/", "/Volumes/Data"}));
    EXPECT_FALSE(disk.powerCycles);
    EXPECT_FALSE(disk.temperatureCelsius);
    EXPECT_EQ(disk.totalBytesRead, 9000000000000000000);
    EXPECT_EQ(journal(), QStringList{"physical_disks|read_only|1 устройств · core"});
}

TEST_F(DryRunInspectionsTest, PhysicalDiskWithARealWhereAnIntegerBelongsIsMalformed) {
    // 45.0 is whole yet written as a real, 1.5 is no integer at all, and 18446744073709551615 is
    // an integer above the signed 64-bit maximum of 9223372036854775807.
    for (const char* counter : {R"("temperature_celsius": 45.0)", R"("disk_number": 1.5)",
                                R"("media_errors": 18446744073709551615)"}) {
        SCOPED_TRACE(counter);
        QString disk = QString(physicalDisk);
        disk.replace(R"("power_cycles": null)", counter);
        const auto bridge = answering(QString(R"({"protocol_version": 1, "status": "ok", "source": "core",
    "items": [%1]})")
                                          .arg(disk));
        EXPECT_THROW(blockingWait(service(bridge).inspections.inspectPhysicalDisks()), MalformedBridgeAnswer);
    }
}

// The mount " / " is trimmed to "/" and the network share disappears, which leaves one item of
// two. A failing bridge does not throw here: the result is empty with source "unavailable". Both
// outcomes are journaled, in the order of the calls.
TEST_F(DryRunInspectionsTest, DisksLeaveOutNetworkSharesAndFallBackWhenTheBridgeFails) {
    nlohmann::json volume = nlohmann::json::parse(R"({"mount": " / ", "total": "1 ГБ", "total_bytes": 1,
        "available": "1 ГБ", "available_bytes": 1, "used_percent": 50, "smart_status": "Verified"})");
    nlohmann::json share = volume;
    share["mount"] = R"(\\?\UNC\server\share)";
    // Two objects in braces become a JSON array. The braces further down become an object instead,
    // because each of their elements is a pair that starts with a string.
    const nlohmann::json volumes = {volume, share};
    const InMemoryReply answer = InMemoryReply::answer(
        {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}, {"items", volumes}});
    const DiskScanResult scan =
        blockingWait(service(InMemoryBridge::always(answer)).inspections.inspectDisks());
    ASSERT_EQ(scan.items.size(), 1);
    EXPECT_EQ(scan.items.first().mount, QString("/"));
    const DiskScanResult failed = blockingWait(
        service(InMemoryBridge::always(InMemoryReply::error("failure"))).inspections.inspectDisks());
    EXPECT_TRUE(failed.items.isEmpty());
    EXPECT_EQ(failed.source, QString("unavailable"));
    EXPECT_EQ(journal(),
              QStringList({"disks|read_only|1 томов · core", "disks|unavailable|Ядро недоступно"}));
}

TEST_F(DryRunInspectionsTest, StorageMapRefusesAnUnknownScopeBeforeStarting) {
    const auto bridge =
        answering(R"({"protocol_version": 1, "status": "ok", "nodes": [3, {"size_bytes": 2.9}]})");
    EXPECT_THROW(blockingWait(service(bridge).inspections.inspectStorageMap("root")), std::invalid_argument);
    // The scope is checked before the bridge is asked, so a refused scope leaves no call.
    EXPECT_TRUE(bridge->calls().isEmpty());
    const StorageMapResult map = blockingWait(service(bridge).inspections.inspectStorageMap("home"));
    EXPECT_EQ(bridge->calls().last(), QStringList({"storage-map", "--scope", "home", "--limit", "300"}));
    EXPECT_EQ(map.source, QString("core"));
    ASSERT_EQ(map.nodes.size(), 1);
    // The node 3 is no object and is skipped; the size 2.9 is cut to 2, not rounded and not
    // refused as in the snapshot.
    EXPECT_EQ(map.nodes.first().sizeBytes, 2);
}

// The long-path prefix is removed, a UNC share keeps its two leading backslashes, and a drive path
// gets a capital letter and backslashes. A path without a drive keeps its forward slashes and
// loses the blank at its end. Words without a translation, such as "Optical", come back unchanged.
TEST(DiskMountTest, NormalFormsAndDisplayWords) {
    const struct {
        const char* mount;
        const char* normal;
    } mounts[] = {{R"(\\?\UNC\server\share)", R"(\\server\share)"},
                  {R"(\\?\C:\Data)", R"(C:\Data)"},
                  {"d:/Games/x", R"(D:\Games\x)"},
                  {"/Volumes/Backup ", "/Volumes/Backup"}};
    for (const auto& example : mounts) EXPECT_EQ(normalizeDiskMount(example.mount), QString(example.normal));
    EXPECT_EQ(localizedMediaType("GENERIC"), QString("Тип не определён"));
    EXPECT_EQ(localizedMediaType("Optical"), QString("Optical"));
    EXPECT_EQ(localizedInterfaceType(""), QString("Нет данных"));
    EXPECT_EQ(localizedInterfaceType("pcie"), QString("PCIe"));
}

}  // namespace

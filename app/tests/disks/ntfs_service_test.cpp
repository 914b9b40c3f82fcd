/*
 * Checks how the NTFS service turns bridge answers into volumes, inspections, action results or
 * coded errors. The bridges live in memory: a handler returns a prepared reply, and the calls it
 * received are recorded, so a test can compare both the result and the exact command line.
 * Discovery falls back to an "unavailable" value when no usable answer comes, while inspection and
 * lifecycle report the same situation as an error with a code and a Russian sentence. A second
 * transport joins several such bridges to check that the service goes on to the next one.
 */
#include "domain/disks/ntfs_service.h"

#include <gtest/gtest.h>

#include "bridge/bridge_answer.h"
#include "bridge/coded_error.h"
#include "in_memory_bridge.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"

namespace {

using nlohmann::json;

// A complete volume entry from which the tests remove or spoil single keys. The available bytes
// are a fraction on purpose, to show how the service brings them to a whole number.
json ntfsVolumeItem(const std::string& id, bool mounted = true) {
    return {{"id", id},
            {"device", "/dev/disk4s1"},
            {"name", "WINDATA"},
            {"mount_point", mounted ? "/Volumes/WINDATA" : ""},
            {"volume_uuid", "0A1B"},
            {"total_bytes", 1000},
            {"available_bytes", 400.9},
            {"mounted", mounted},
            {"read_only", true},
            {"filesystem", "NTFS"},
            {"state", "mounted_read_only"},
            {"safety_state", "clean"},
            {"write_block_reason", "Запись отключена."},
            {"write_capability", "disabled"},
            {"limitation", "x"}};
}

// Wraps a payload in the header of a successful answer. The merge is shallow and the payload wins,
// so a key given in it replaces a header key of the same name.
json ntfsOk(json extra) {
    json answer = {{"protocol_version", 1}, {"status", "ok"}};
    answer.update(extra);
    return answer;
}

// Bridges answered in memory by their own handlers, tried in order.
class NtfsBridges : public BridgeTransport {
  public:
    explicit NtfsBridges(QList<InMemoryBridge::Handler> handlers) {
        for (auto& handler : handlers) bridges_.append(InMemoryBridge::answering(std::move(handler)));
    }
    // The program names are just the positions "0", "1" and so on. They have no meaning outside
    // this class, where run turns them back into an index.
    QStringList programs() const override {
        QStringList names;
        for (int index = 0; index < bridges_.size(); ++index) names.append(QString::number(index));
        return names;
    }
    QCoro::Task<ProcessResult> run(ProcessRequest request) const override {
        // Picks the bridge before the request is moved away, since its program name is needed for
        // the choice. The coroutine keeps its own shared pointer, so the bridge stays alive while
        // its answer is awaited.
        const auto bridge = bridges_.at(request.program.toInt());
        co_return co_await bridge->run(std::move(request));
    }
    std::unique_ptr<BridgeStream> stream(const QString&, const QStringList&) const override {
        return nullptr;
    }

    // Public so that a test can look at the calls each bridge received.
    QList<std::shared_ptr<InMemoryBridge>> bridges_;
};

NtfsService ntfsServiceOf(std::shared_ptr<const BridgeTransport> transport) {
    return NtfsService(std::move(transport));
}

// Turns the outcome into one string, "code: message", so a table of cases can hold the expected
// failure as text. The call is made inside the try, which catches an error thrown at once as well
// as one thrown while waiting. An exception of another type passes through and fails the test.
template <typename Call>
QString ntfsFailureOf(Call call) {
    try {
        blockingWait(call());
    } catch (const CodedError& failure) {
        return failure.code() + ": " + failure.message();
    }
    return "no failure";
}

TEST(NtfsServiceTest, DiscoveryKeepsVolumesWithAnIdAndAFilesystem) {
    json noId = ntfsVolumeItem("");
    json emptyFilesystem = ntfsVolumeItem("ntfs:disk5s1");
    emptyFilesystem["filesystem"] = "";
    // Has no filesystem key at all, in contrast to the entry above, where the key is there but
    // empty. It also claims more available than total bytes.
    json bare = {{"id", "ntfs:disk6s1"}, {"total_bytes", 100}, {"available_bytes", 300}};
    const auto bridge = InMemoryBridge::answering([&](const QStringList&) {
        return InMemoryReply::answer(
            ntfsOk({{"source", "core"},
                    {"items", {ntfsVolumeItem("ntfs:disk4s1"), noId, emptyFilesystem, 7, bare}},
                    {"limitation", "Только чтение."}}));
    });

    const NtfsDiscovery discovery = blockingWait(ntfsServiceOf(bridge).discover());

    EXPECT_EQ(bridge->calls(), QList<QStringList>({{"ntfs-volumes"}}));
    // Of five entries two remain. The empty id, the empty filesystem and the bare number 7 are
    // dropped without harming the rest.
    ASSERT_EQ(discovery.volumes.size(), 2);
    // 400.9 is cut to 400, not rounded to 401, and the used bytes follow from that: 1000 - 400 =
    // 600.
    EXPECT_EQ(discovery.volumes[0].availableBytes, 400);
    EXPECT_EQ(discovery.volumes[0].usedBytes(), 600);
    // A missing filesystem key is read as NTFS, while an empty one removed its entry.
    EXPECT_EQ(discovery.volumes[1].filesystem, "NTFS");
    EXPECT_EQ(discovery.volumes[1].safetyState, "unknown");
    // 100 - 300 would be negative, so the used size stops at 0.
    EXPECT_EQ(discovery.volumes[1].usedBytes(), 0) << "more available than total";
    EXPECT_EQ(discovery.limitation, "Только чтение.");
    // The answer names neither an engine nor capabilities. The defaults claim nothing: an unknown
    // version, and neither reading nor writing.
    EXPECT_EQ(discovery.engineVersion, "unknown");
    EXPECT_FALSE(discovery.capabilities.readOnly);
    EXPECT_FALSE(discovery.capabilities.readWrite);
}

TEST(NtfsServiceTest, WithoutAGoodAnswerTheDiscoverySaysTheListIsUnavailable) {
    // Four ways to have no usable list: a refusal, an answer of another protocol version that is
    // otherwise well formed, no output despite exit code 0, and a time-out. They must not be told
    // apart in the result.
    const struct {
        const char* name;
        InMemoryReply reply;
    } cases[] = {
        {"error answer", InMemoryReply::error("ntfs_unavailable")},
        {"other protocol",
         InMemoryReply::answer({{"protocol_version", 2}, {"status", "ok"}, {"items", json::array()}})},
        {"nothing", InMemoryReply{0, {}}},
        {"time-out", InMemoryReply{-1, {}, true}},
    };
    for (const auto& each : cases) {
        const auto bridge = InMemoryBridge::answering([&](const QStringList&) { return each.reply; });
        const NtfsDiscovery discovery = blockingWait(ntfsServiceOf(bridge).discover());
        // Compares the whole value, so no field may carry over anything from the failed answer.
        EXPECT_EQ(discovery, NtfsDiscovery::unavailable()) << each.name;
        EXPECT_EQ(discovery.limitation, "Не удалось получить список NTFS-дисков.");
    }
}

TEST(NtfsServiceTest, AMistypedKeyIsAParseError) {
    json volume = ntfsVolumeItem("ntfs:disk4s1");
    // A key that is present with the wrong type is treated more strictly than a missing key, which
    // gets a default, or an entry that is no object, which is skipped. Here the whole discovery
    // throws.
    volume["read_only"] = "yes";
    const auto bridge = InMemoryBridge::answering([&](const QStringList&) {
        return InMemoryReply::answer(ntfsOk({{"items", {volume}}}));
    });
    EXPECT_THROW(blockingWait(ntfsServiceOf(bridge).discover()), MalformedBridgeAnswer);
}

TEST(NtfsServiceTest, AnArrayOrNothingFromTheFirstBridgeAsksTheNext) {
    const auto answer = [](const QStringList&) {
        return InMemoryReply::answer(
            ntfsOk({{"engine_version", "2.1"}, {"capabilities", {{"read_only", true}}}}));
    };
    // The first bridge prints valid JSON that is not an object, the second ends well but prints
    // nothing, and only the third gives an answer the service can use.
    const auto bridges =
        std::make_shared<NtfsBridges>(QList<InMemoryBridge::Handler>{[](const QStringList&) {
                                                                         return InMemoryReply{0, {"[1, 2]"}};
                                                                     },
                                                                     [](const QStringList&) {
                                                                         return InMemoryReply{0, {}};
                                                                     },
                                                                     answer});

    const NtfsDiscovery discovery = blockingWait(ntfsServiceOf(bridges).discover());

    EXPECT_EQ(discovery.engineVersion, "2.1");
    EXPECT_TRUE(discovery.capabilities.readOnly);
    // The first two were asked once and not retried, and the third was reached in the same
    // discovery.
    for (const auto& bridge : bridges->bridges_) EXPECT_EQ(bridge->calls().size(), 1);
}

TEST(NtfsServiceTest, InspectionReadsTheObjectOrTheRefusal) {
    NtfsVolume volume;
    volume.id = "ntfs:disk4s1";
    // Holds more than the service keeps, including a list with a string among its numbers. None of
    // the extra keys may make the inspection fail.
    const json geometry = {{"bytes_per_sector", 512},
                           {"sectors_per_cluster", 8},
                           {"file_record_size", 1024},
                           {"total_sectors", 32767},
                           {"mft_record_zero_attribute_types", {16, "x", 48}},
                           {"volume_state", "clean"},
                           {"write_ready", true}};
    // The geometry may arrive under "inspection" or under "result". A refusal is read even when
    // the exit code is not zero, so its own code and message reach the caller. A refusal without
    // them, an answer without the object and a missing answer each get a code and sentence chosen
    // by the service, and these differ from one another.
    const struct {
        const char* name;
        InMemoryReply reply;
        const char* failure;
    } cases[] = {
        {"inspection", InMemoryReply::answer(ntfsOk({{"inspection", geometry}})), "no failure"},
        {"under result", InMemoryReply::answer(ntfsOk({{"result", geometry}})), "no failure"},
        {"non-zero exit with a refusal",
         {2,
          {R"({"protocol_version":1,"status":"error","code":"ntfs_inspection_failed","message":"Том не подключён."})"}},
         "ntfs_inspection_failed: Том не подключён."},
        {"refusal without code",
         {2, {R"({"protocol_version":1,"status":"error"})"}},
         "inspection_failed: Инспекция NTFS-тома отклонена."},
        {"ok without object", InMemoryReply::answer(ntfsOk(json::object())),
         "inspection_response_invalid: Ответ NTFS backend некорректен."},
        {"no answer", InMemoryReply{1, {}}, "inspection_failed: Не удалось проверить структуру NTFS-тома."},
    };
    for (const auto& each : cases) {
        const auto bridge = InMemoryBridge::answering([&](const QStringList&) { return each.reply; });
        const NtfsService service = ntfsServiceOf(bridge);
        EXPECT_EQ(ntfsFailureOf([&] { return service.inspect(volume); }), each.failure) << each.name;
        // The volume in this test has nothing but an id, and the command carries nothing else, so
        // the id alone must be enough.
        EXPECT_EQ(bridge->calls(), QList<QStringList>({{"ntfs-inspect", "--id", "ntfs:disk4s1"}}));
    }
    // The table above sees only whether a call failed, so the values are read once more here, from
    // the "result" form.
    const auto bridge = InMemoryBridge::answering([&](const QStringList&) {
        return InMemoryReply::answer(ntfsOk({{"result", geometry}}));
    });
    const NtfsInspection inspection = blockingWait(ntfsServiceOf(bridge).inspect(volume));
    // The four kept values are the sector size, the sectors per cluster, the file record size and
    // the volume state.
    EXPECT_EQ(inspection, (NtfsInspection{512, 8, 1024, "clean"}));
}

TEST(NtfsServiceTest, LifecycleAcceptsThreeActionsOnly) {
    NtfsVolume volume;
    volume.id = "ntfs:disk4s1";
    const auto bridge = InMemoryBridge::answering([](const QStringList&) {
        return InMemoryReply::answer(ntfsOk({{"result", {{"id", "ntfs:disk4s1"}, {"message", "Готово."}}}}));
    });
    const NtfsService service = ntfsServiceOf(bridge);

    // The action is checked before the bridge is asked. The empty call list below shows that the
    // refused word never reached a command line.
    EXPECT_EQ(ntfsFailureOf([&] { return service.lifecycle(volume, "format"); }),
              "invalid_action: Недопустимая операция с NTFS-диском.");
    EXPECT_EQ(bridge->calls().size(), 0);

    EXPECT_EQ(blockingWait(service.lifecycle(volume, "mount-ro")).message, "Готово.");
    EXPECT_EQ(bridge->calls(),
              QList<QStringList>({{"ntfs-lifecycle", "--id", "ntfs:disk4s1", "--action", "mount-ro"}}));

    const auto refusing =
        InMemoryBridge::answering([](const QStringList&) { return InMemoryReply::error("busy"); });
    // The bridge's code is passed on, and as no sentence came with it, the service supplies its
    // own.
    EXPECT_EQ(ntfsFailureOf([&] { return ntfsServiceOf(refusing).lifecycle(volume, "eject"); }),
              "busy: Операция с NTFS-диском отклонена.");
    const auto silent = InMemoryBridge::answering([](const QStringList&) {
        return InMemoryReply{-1, {}, true};
    });
    // A time-out leaves no code to pass on, so the service uses its general one. The failure is
    // not "invalid_action", which shows that unmount is accepted like mount-ro and eject.
    EXPECT_EQ(ntfsFailureOf([&] { return ntfsServiceOf(silent).lifecycle(volume, "unmount"); }),
              "lifecycle_failed: Не удалось выполнить операцию с NTFS-диском.");
}

}  // namespace

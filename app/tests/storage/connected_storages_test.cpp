/*
 * Checks how the connected-storage inspection reads a bridge's answer, and how byte counts are
 * written as text. Each case hands FakeBridge a Python snippet, inspect() runs the client against
 * it, and the test looks at the returned scan or the exception. There are three outcomes: a parsed
 * scan with a journal entry, an empty scan marked "unavailable", or MalformedBridgeAnswer for
 * wrong types.
 */
#include <gtest/gtest.h>

#include "bridge/bridge_answer.h"
#include "fake_bridge.h"
#include "l10n/format_bytes.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

class DryRunConnectedStoragesTest : public BridgeClientTest {
  protected:
    // The bridge lives just for this call, so its calls are checked here. When the inspection
    // throws, that check is skipped and the exception reaches the test.
    ConnectedStorageScan inspect(const QString& body) {
        const FakeBridge bridge(body);
        const BridgeClients service(journal_, exclusions_, candidatesOf({bridge.path()}));
        ConnectedStorageScan scan = blockingWait(service.inspections.inspectConnectedStorages());
        EXPECT_EQ(bridge.calls(), QList<QStringList>{QStringList{"connected-storages"}});
        return scan;
    }

    // An answer whose one item is a valid share with FIELDS laid over it.
    static QString answerWithItem(const char* fields) {
        // The fields are a Python dict literal merged over the share; "{}" leaves it valid.
        return QString(R"(share = {"id": "c" * 64, "name": "share", "mount": "/Volumes/share"}
share.update(%1)
emit({"protocol_version": 1, "status": "ok", "source": "core", "items": [share]}))")
            .arg(fields);
    }
};

// Two of four items survive: an empty id and a mount of blanks are dropped, and the first mount is
// trimmed. The total is (2^64 - 1) // 4096 = 4503599627370495, which must arrive exactly. None for
// kind or total_bytes is allowed and the latter reads as 0.
TEST_F(DryRunConnectedStoragesTest, KeepsItemsWithAnIdAndAMount) {
    const ConnectedStorageScan scan =
        inspect(R"(emit({"protocol_version": 1, "status": "ok", "source": "core",
    "items": [
        {"id": "a" * 64, "name": "Dropbox", "mount": " /home/user/Dropbox ", "kind": "cloud_mount",
         "filesystem": "cloud sync folder", "cloud_synchronized": True,
         "total_bytes": 18446744073709551615 // 4096, "available_bytes": 1099511627776},
        {"id": "", "name": "no id", "mount": "/Volumes/a"},
        {"id": "b" * 64, "name": "no mount", "mount": "   "},
        {"id": "c" * 64, "name": "share", "mount": "/Volumes/share", "kind": None, "filesystem": "smbfs",
         "remote_address": "//server/share", "total_bytes": None}]}))");
    const QList<ConnectedStorageItem> expected{
        {QString(64, 'a'), "Dropbox", "/home/user/Dropbox", "cloud sync folder", "", 4503599627370495,
         1099511627776, true},
        {QString(64, 'c'), "share", "/Volumes/share", "smbfs", "//server/share", 0, 0, false}};
    EXPECT_EQ(scan.items, expected);
    EXPECT_EQ(scan.source, QString("core"));
    EXPECT_EQ(journal(), QStringList{"connected_storages|read_only|2 подключённых хранилищ · core"});
}

// A failing bridge, another protocol version and a status other than "ok" are not errors for the
// caller, unlike the mistyped answers below.
TEST_F(DryRunConnectedStoragesTest, NoUsableAnswerGivesTheEmptyScanWithoutAJournalEntry) {
    for (const char* body :
         {"fail()", R"(emit({"protocol_version": 2, "status": "ok", "source": "core",
    "items": []}))",
          R"(emit({"protocol_version": 1, "status": "partial", "source": "core", "items": []}))"}) {
        SCOPED_TRACE(body);
        const ConnectedStorageScan scan = inspect(body);
        EXPECT_TRUE(scan.items.isEmpty());
        EXPECT_EQ(scan.source, QString("unavailable"));
    }
    EXPECT_TRUE(journal().isEmpty());
}

// Types are strict: 1024.0 is no integer, 1 is no boolean, and None is refused for mount although
// kind accepts it. One bad item fails the whole answer, as does a missing source.
TEST_F(DryRunConnectedStoragesTest, MistypedAnswersAreMalformed) {
    const QString bodies[] = {
        answerWithItem(R"({"total_bytes": 1024.0})"),
        answerWithItem(R"({"available_bytes": "1 ГБ"})"),
        answerWithItem(R"({"kind": 5})"),
        answerWithItem(R"({"cloud_synchronized": 1})"),
        answerWithItem(R"({"mount": None})"),
        R"(emit({"protocol_version": 1, "status": "ok", "source": "core", "items": [3]}))",
        R"(emit({"protocol_version": 1, "status": "ok", "source": "core", "items": {}}))",
        R"(emit({"protocol_version": 1, "status": "ok", "items": []}))",
    };
    for (const QString& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_THROW(inspect(body), MalformedBridgeAnswer);
    }
    // The control case: the unmodified share passes, so the failures above come from the fields
    // laid over it.
    EXPECT_NO_THROW(inspect(answerWithItem("{}")));
}

// Units step by 1024 with at most one decimal, and a zero decimal is dropped. 1536 / 1024 gives
// 1.5, while 10752 / 1024 = 10.5 is rounded to 11. ТБ is the largest unit here, so 2048 of them
// are not converted further.
TEST(ConnectedStorageBytesTest, SizeTexts) {
    constexpr qint64 kibibyte = 1024;
    constexpr qint64 gibibyte = kibibyte * kibibyte * kibibyte;
    constexpr qint64 tebibyte = gibibyte * kibibyte;
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {{0, "0 Б"},
                 {1023, "1023 Б"},
                 {1024, "1 КБ"},
                 {1536, "1.5 КБ"},
                 {2048, "2 КБ"},
                 {10 * kibibyte + 512, "11 КБ"},
                 {1468006, "1.4 МБ"},
                 {15 * gibibyte, "15 ГБ"},
                 {tebibyte + tebibyte / 2, "1.5 ТБ"},
                 {2048 * tebibyte, "2048 ТБ"}};
    for (const auto& size : sizes) {
        EXPECT_EQ(formatBytes(size.bytes, ByteStyle::Compact), QString(size.text)) << size.bytes;
    }
}

}  // namespace

// Pages write the sizes of the bridge's answers from their byte counts. In
// Russian the answer style must give back the very text the core bridge wrote
// next to each count, so that Russian screens read as they did when they showed
// the bridge's text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "l10n/format_bytes.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "shell/bridge_clients.h"
#include "temporary_home.h"

namespace {

// The size as a Russian page writes a size of the bridge's answers.
QString russianAnswerSize(qint64 bytes) {
    return formatBytes(bytes, ByteStyle::Answer, QStringLiteral("Русский"));
}

class BridgeSizeTextsTest : public testing::Test {
  protected:
    QString home(const QString& relative) const { return home_.path() + '/' + relative; }

    TemporaryHome home_;
    ScopedEnvironment temporaryFolder_{"TMPDIR", home_.path() + "/tmp"};
    AppSettingsService settings_;
    ActivityLogService journal_{settings_};
    ExclusionService exclusions_;
    const QString bridge_ = QCoreApplication::applicationDirPath() + "/kalvor_ravirov_core_bridge";
    const BridgeClients clients_{journal_, exclusions_, [this] { return QStringList{bridge_}; }};
};

TEST_F(BridgeSizeTextsTest, VolumeSizesAreTheBridgesText) {
    ASSERT_TRUE(QFile::exists(bridge_));
    const DiskScanResult disks = blockingWait(clients_.inspections.inspectDisks());
    ASSERT_EQ(disks.source, "core");
    ASSERT_FALSE(disks.items.isEmpty());
    for (const DiskItemResult& volume : disks.items) {
        EXPECT_EQ(russianAnswerSize(volume.totalBytes), volume.total) << volume.mount.toStdString();
        EXPECT_EQ(russianAnswerSize(volume.availableBytes), volume.available) << volume.mount.toStdString();
    }
}

TEST_F(BridgeSizeTextsTest, PreviewItemSizesAreTheBridgesText) {
    ASSERT_TRUE(QFile::exists(bridge_));
    QDir().mkpath(home("tmp"));
    // Bytes, a tie between two tenths of a kilobyte, kilobytes and megabytes.
    const QList<qint64> sizes = {700, 1280, 1536, 3 * 1024 * 1024 + 300 * 1024};
    for (qsizetype index = 0; index < sizes.size(); ++index) {
        writeTestFile(home("Library/Caches/com.example.app%1/cache.db").arg(index),
                      QByteArray(sizes.at(index), 'c'));
    }
    const DryRunResult preview = blockingWait(clients_.plans.previewRule("macos_user_cache"));
    ASSERT_EQ(preview.items.size(), sizes.size());
    for (const DryRunItem& item : preview.items)
        EXPECT_EQ(russianAnswerSize(item.sizeBytes), item.size) << item.path.toStdString();
}

}  // namespace

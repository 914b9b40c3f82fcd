/*
 * Joins fixed Russian wording with numbers, names, sizes and dates into ComposedText values.
 * Wording goes in through add and data through addValue, addSize or addDate, so sizes and dates
 * stay separate entries instead of being formatted here. The functions share no state and can be
 * called in any order.
 */
#include "ui/pages/storage/large_file_texts.h"

#include <QDateTime>

#include "domain/storage/large_file_inventory.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"

namespace large_file_texts {

ComposedText scanStage(const LargeFileScanProgress& progress, const QList<ConnectedStorageItem>& storages) {
    ComposedText stage;
    if (!progress.currentRoot.isEmpty()) {
        // The index is printed as received, so it has to count from one: index 2 of 3 puts "Том 2
        // из 3 · " before the path, while a total of 0 gives no prefix.
        if (progress.rootsTotal >= 1) {
            stage.add(QStringLiteral("Том "))
                .addValue(QString::number(progress.rootIndex))
                .add(QStringLiteral(" из "))
                .addValue(QString::number(progress.rootsTotal))
                .addValue(QStringLiteral(" · "));
        }
        return stage.add(QStringLiteral("Сканируем ")).addValue(displayPath(progress.currentRoot));
    }
    if (storages.isEmpty())
        return stage.add(QStringLiteral("Ищем крупные файлы на всех подключённых локальных дисках"));
    stage.add(QStringLiteral("Ищем крупные файлы, включая "));
    if (storages.size() == 1) return stage.addValue(storages.first().name);
    return stage.add(SentenceTemplate::counted(QStringLiteral("{count} выбранных хранилищ"),
                                               QStringLiteral("{count} выбранное хранилище"),
                                               storages.size()));
}

ComposedText scanElapsedLabel(qint64 seconds) {
    ComposedText label;
    // There is no step for hours: 3600 gives 3600 / 60 = 60 and a padded remainder, "60 мин 00 с".
    if (seconds < 60) return label.addValue(QString::number(seconds)).add(QStringLiteral(" с"));
    return label.addValue(QString::number(seconds / 60))
        .add(QStringLiteral(" мин "))
        .addValue(QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')))
        .add(QStringLiteral(" с"));
}

ComposedText volumeLabel(const QString& path) {
    const LargeFileVolumeLabel label = largeFileVolumeLabel(path);
    ComposedText text(label.piece);
    if (!label.name.isEmpty()) text.addValue(label.name);
    return text;
}

ComposedText fileDate(std::optional<qint64> milliseconds) {
    // Only a missing value gives the dash. Zero is a real time, the epoch, and is shown as a date.
    if (!milliseconds) return ComposedText().addValue(QStringLiteral("—"));
    return ComposedText().addDate(QDateTime::fromMSecsSinceEpoch(*milliseconds));
}

ComposedText storageDetails(const ConnectedStorageItem& storage) {
    // Each further line brings its own leading break, so an empty filesystem or address leaves no
    // blank line.
    const QString lineBreak = QStringLiteral("\n");
    ComposedText details(storage.cloudSynchronized ? QStringLiteral("Синхронизируемое облачное хранилище")
                                                   : QStringLiteral("Подключённый сетевой том"));
    if (!storage.filesystem.isEmpty()) details.addValue(lineBreak + storage.filesystem);
    details.addValue(lineBreak);
    if (storage.totalBytes < 1) {
        details.add(QStringLiteral("Размер тома недоступен"));
    } else {
        // With 500 total and 200 available this is 300. Available space equal to or above the
        // total gives 0, never a negative size.
        const qint64 used =
            storage.availableBytes < storage.totalBytes ? storage.totalBytes - storage.availableBytes : 0;
        details.addSize(used, ByteStyle::Compact)
            .add(QStringLiteral(" из "))
            .addSize(storage.totalBytes, ByteStyle::Compact);
    }
    details.addValue(lineBreak + displayPath(storage.mount));
    if (!storage.remoteAddress.isEmpty()) details.addValue(lineBreak + storage.remoteAddress);
    return details;
}

}  // namespace large_file_texts

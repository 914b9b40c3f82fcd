#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "domain/storage/connected_storage_records.h"
#include "domain/storage/large_file_scan.h"
#include "ui/components/composed_text.h"

// The wording of the large files page that is joined from pieces and values.
namespace large_file_texts {

// What the running scan is doing: the root being walked (with "Том i из n · "
// when the walk counts its roots), else what is searched.
ComposedText scanStage(const LargeFileScanProgress& progress, const QList<ConnectedStorageItem>& storages);
// "59 с", "2 мин 05 с".
ComposedText scanElapsedLabel(qint64 seconds);
ComposedText volumeLabel(const QString& path);
// The local day in the date form of the language it is shown in; "—" without a time.
ComposedText fileDate(std::optional<qint64> milliseconds);
// The chooser's detail lines of one storage.
ComposedText storageDetails(const ConnectedStorageItem& storage);

}  // namespace large_file_texts

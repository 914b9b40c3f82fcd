#pragma once

#include <QList>

#include "domain/cleanup/cleanup_plan_result.h"
#include "ui/components/record_list.h"

// The large-file table as a record list: per row a tick box, the file icon and
// name, the volume above the path, the size, the risk and the exclusion button.
// A click elsewhere on a row focuses it.
namespace large_file_list {

constexpr int kRowHeight = 52;
constexpr int kSizeWidth = 80;
constexpr int kRiskWidth = 75;
constexpr int kExcludeWidth = 34;

RecordList* create(QWidget* parent = nullptr);
// ITEMS as the list's records, keyed by their row keys.
QList<ListedRecord> records(const QList<CleanupPlanItemResult>& items);

}  // namespace large_file_list

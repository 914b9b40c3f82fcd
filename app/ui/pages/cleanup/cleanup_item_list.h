#pragma once

#include <QList>

#include "domain/cleanup/cleanup_plan_result.h"
#include "ui/components/record_list.h"

// The items of cleanup plans as a record list: the cleanup page's item table (a
// tick box, the name, the path, the size and the exclusion button per row, one
// line each) or the cleanup confirmation's list (the name on up to two lines,
// the path on up to three, the size).
namespace cleanup_item_list {

enum class Mode { Table, Confirmation };
constexpr int kTableRowHeight = 45;

RecordList* create(Mode mode, QWidget* parent = nullptr);
// ITEMS as the list's records, keyed by their row keys.
QList<ListedRecord> records(const QList<CleanupPlanItemResult>& items);

}  // namespace cleanup_item_list

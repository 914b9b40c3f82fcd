#pragma once

#include <QList>

#include "domain/cleanup/dry_run_result.h"
#include "ui/components/record_list.h"

// The table of card "Найденные данные" as a record list: category, path and
// size per row, the selected row highlighted; a click selects a row.
namespace browser_found_list {

constexpr int kRowHeight = 40;
constexpr int kSizeWidth = 80;

RecordList* create(QWidget* parent = nullptr);
// ITEMS as the list's records, keyed by their paths, their categories in the
// language of CONTEXT.
QList<ListedRecord> records(const QList<DryRunItem>& items, const QWidget* context);

}  // namespace browser_found_list

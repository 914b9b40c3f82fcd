#pragma once

#include <QString>

#include "domain/storage/duplicate_scan.h"
#include "ui/components/composed_text.h"

// The modification time of PATH in GROUP in the date form of the language it
// is shown in; "Нет данных" for a missing, zero or negative time.
ComposedText duplicateDateText(const DuplicateGroupResult& group, const QString& path);

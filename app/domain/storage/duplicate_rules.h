#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "domain/storage/duplicate_scan.h"

class RowSelectionController;

// The category filter of the duplicates page, in the order of its chips.
enum class DuplicateCategory { all, images, documents, music, video, archives, other };
const QList<DuplicateCategory>& duplicateCategories();
// The chip's Russian label.
QString duplicateCategoryLabel(DuplicateCategory category);

// A group's sha256 -> the path the user chose to keep.
using ChosenOriginals = QHash<QString, QString>;

// 0 for a working folder (applications, documents, desktop), 2 for a transient
// one (downloads, tmp, cache, trash), 1 otherwise; the first match decides.
int duplicatePathPriority(const QString& path);
// The time given for the first occurrence of PATH in GROUP; none when missing.
std::optional<qint64> duplicateModifiedAtMs(const DuplicateGroupResult& group, const QString& path);
// GROUP's paths, the original first: working folders first, then the older
// known time, then the path text; a chosen original still in the group leads.
QStringList orderedDuplicatePaths(const DuplicateGroupResult& group, const ChosenOriginals& chosen);
// The original of every group of SCAN (none without a scan).
QSet<QString> protectedOriginalPaths(const DuplicateScanResult* scan, const ChosenOriginals& chosen);
// By the extension of the original's file name; never `all`.
DuplicateCategory duplicateCategoryFor(const DuplicateGroupResult& group, const ChosenOriginals& chosen);
// The category of a group whose original is ORIGINAL_PATH.
DuplicateCategory duplicateCategoryOfOriginal(const QString& originalPath);
// Whether the page shows a picture of the file (HEIC is an image without one).
bool isDuplicateImagePath(const QString& path);

// The copies a group counts: its paths but one, at most 999.
qint64 duplicateCopies(const DuplicateGroupResult& group);
struct DuplicateCounters {
    qint64 groups = 0;
    qint64 copies = 0;
    qint64 potentialBytes = 0;
};
DuplicateCounters duplicateCounters(const DuplicateScanResult* scan);
// The size of every selected path of SCAN's groups.
qint64 selectedDuplicateBytes(const DuplicateScanResult* scan, const RowSelectionController& selection);

// Makes NEW_ORIGINAL the kept file of GROUP in place of CURRENT_ORIGINAL: it is
// never marked for removal, and a group whose copies were all marked stays so.
void chooseDuplicateOriginal(const DuplicateGroupResult& group, const QString& currentOriginal,
                             const QString& newOriginal, ChosenOriginals& chosen,
                             RowSelectionController& selection);

/*
 * Decides which file of a duplicate group counts as the original and derives the categories,
 * counters and selection changes from that. orderedDuplicatePaths() is the centre: it ranks the
 * paths by folder, age and name, then puts the user's choice first, and the first path is the
 * original for both the protected set and the category. Choices are kept by the group's SHA-256.
 * The functions hold no state of their own beyond constant tables; the caller owns the choices and
 * the selection and passes them in.
 */
#include "domain/storage/duplicate_rules.h"

#include <algorithm>

#include "domain/cleanup/row_selection_controller.h"
#include "l10n/display_labels.h"

namespace {

// Upper bound on the copies counted for one group, which also bounds the bytes that
// duplicateCounters() adds for it.
constexpr qint64 kMaximumCopies = 999;

struct CategoryExtensions {
    DuplicateCategory category;
    QStringList extensions;
};

// Built once, on first use. Extensions are lower case and without a dot, the form in which
// duplicateCategoryOfOriginal() looks them up.
const QList<CategoryExtensions>& categoryExtensions() {
    static const QList<CategoryExtensions> table{
        {DuplicateCategory::images, {"jpg", "jpeg", "png", "gif", "webp", "heic", "tiff", "bmp"}},
        {DuplicateCategory::documents, {"doc", "docx", "xls", "xlsx", "ppt", "pptx", "pdf", "txt", "rtf"}},
        {DuplicateCategory::music, {"mp3", "m4a", "aac", "wav", "flac", "ogg"}},
        {DuplicateCategory::video, {"mp4", "mov", "mkv", "avi", "webm", "m4v"}},
        {DuplicateCategory::archives, {"zip", "rar", "7z", "tar", "gz", "bz2"}}};
    return table;
}

bool containsAny(const QString& text, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&text](const char* part) { return text.contains(QLatin1String(part)); });
}

// One path with what its place in the order depends on.
struct RankedPath {
    QString path;
    int priority;
    std::optional<qint64> modifiedAtMs;
};

// Orders by folder priority, then the older file, then a known time before an unknown one, then
// the path. At equal priority, a file of time 300 precedes one of 500, and both precede one
// without a time. Equal times fall through to the path, so the result does not depend on the order
// of the scan.
bool rankedBefore(const RankedPath& a, const RankedPath& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    if (a.modifiedAtMs && b.modifiedAtMs && *a.modifiedAtMs != *b.modifiedAtMs)
        return *a.modifiedAtMs < *b.modifiedAtMs;
    if (a.modifiedAtMs.has_value() != b.modifiedAtMs.has_value()) return a.modifiedAtMs.has_value();
    // By UTF-16 code units, which is how QString compares.
    return a.path < b.path;
}

}  // namespace

const QList<DuplicateCategory>& duplicateCategories() {
    static const QList<DuplicateCategory> all{DuplicateCategory::all,       DuplicateCategory::images,
                                              DuplicateCategory::documents, DuplicateCategory::music,
                                              DuplicateCategory::video,     DuplicateCategory::archives,
                                              DuplicateCategory::other};
    return all;
}

QString duplicateCategoryLabel(DuplicateCategory category) {
    switch (category) {
        case DuplicateCategory::all:
            return QStringLiteral("Все дубликаты");
        case DuplicateCategory::images:
            return QStringLiteral("Изображения");
        case DuplicateCategory::documents:
            return QStringLiteral("Документы");
        case DuplicateCategory::music:
            return QStringLiteral("Музыка");
        case DuplicateCategory::video:
            return QStringLiteral("Видео");
        case DuplicateCategory::archives:
            return QStringLiteral("Архивы");
        case DuplicateCategory::other:
            break;
    }
    return QStringLiteral("Прочее");
}

// Lower numbers are likelier originals. The first check wins, so a file under /Documents/cache/
// gets 0, not 2. The slashes on both sides demand a whole folder name: /mydocuments/ does not
// match and gets 1.
int duplicatePathPriority(const QString& path) {
    const QString lower = path.toLower();
    if (containsAny(lower, {"/applications/", "/documents/", "/desktop/"})) return 0;
    if (containsAny(lower, {"/downloads/", "/tmp/", "/cache/", "/trash/"})) return 2;
    return 1;
}

// Uses the first occurrence of the path. A path outside the group, or one past the end of a
// shorter time list, has no time.
std::optional<qint64> duplicateModifiedAtMs(const DuplicateGroupResult& group, const QString& path) {
    const qsizetype index = group.paths.indexOf(path);
    if (index < 0 || index >= group.modifiedAtMs.size()) return std::nullopt;
    return group.modifiedAtMs.at(index);
}

QStringList orderedDuplicatePaths(const DuplicateGroupResult& group, const ChosenOriginals& chosen) {
    // Each path's time by its first occurrence, read once: groups may hold thousands of paths.
    QList<RankedPath> ranked;
    ranked.reserve(group.paths.size());
    QSet<QString> seen;
    for (qsizetype index = 0; index < group.paths.size(); ++index) {
        const QString& path = group.paths.at(index);
        std::optional<qint64> time;
        if (!seen.contains(path)) {
            seen.insert(path);
            time = index < group.modifiedAtMs.size() ? group.modifiedAtMs.at(index) : std::nullopt;
        } else {
            // A repeated path takes the time of its first occurrence, so that equal paths rank
            // equally and end up side by side. Only repeats pay for this linear search.
            time = duplicateModifiedAtMs(group, path);
        }
        ranked.append({path, duplicatePathPriority(path), time});
    }
    std::stable_sort(ranked.begin(), ranked.end(), rankedBefore);
    QStringList ordered;
    ordered.reserve(ranked.size());
    for (const RankedPath& entry : ranked) ordered.append(entry.path);
    const auto choice = chosen.constFind(group.sha256);
    if (choice != chosen.constEnd()) {
        const qsizetype at = ordered.indexOf(*choice);
        // An index of -1 means the chosen file is no longer in the group and the ranking stands; 0
        // means it already leads. Moving it leaves the others in their ranked order.
        if (at > 0) ordered.move(at, 0);
    }
    return ordered;
}

QSet<QString> protectedOriginalPaths(const DuplicateScanResult* scan, const ChosenOriginals& chosen) {
    QSet<QString> originals;
    if (!scan) return originals;
    for (const DuplicateGroupResult& group : scan->groups) {
        // An empty group has no first path to take, hence the check.
        if (!group.paths.isEmpty()) originals.insert(orderedDuplicatePaths(group, chosen).first());
    }
    return originals;
}

DuplicateCategory duplicateCategoryFor(const DuplicateGroupResult& group, const ChosenOriginals& chosen) {
    if (group.paths.isEmpty()) return DuplicateCategory::other;
    return duplicateCategoryOfOriginal(orderedDuplicatePaths(group, chosen).first());
}

DuplicateCategory duplicateCategoryOfOriginal(const QString& originalPath) {
    const QString name = displayFileName(originalPath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the part after the last dot counts: "backup.tar.gz" gives "gz" and falls under
    // archives. A name without a dot matches no entry and ends as other.
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    for (const CategoryExtensions& entry : categoryExtensions()) {
        if (entry.extensions.contains(extension)) return entry.category;
    }
    return DuplicateCategory::other;
}

// Narrower than the images category: "heic" is in that table, but such a path gives false here.
bool isDuplicateImagePath(const QString& path) {
    const QString lower = path.toLower();
    for (const char* ending : {".jpg", ".jpeg", ".png", ".gif", ".webp", ".bmp", ".tiff"}) {
        if (lower.endsWith(QLatin1String(ending))) return true;
    }
    return false;
}

qint64 duplicateCopies(const DuplicateGroupResult& group) {
    // One file of the group is the original and not a copy. An empty group would give -1 and is
    // raised to 0; 1200 paths give 999.
    return std::clamp<qint64>(group.paths.size() - 1, 0, kMaximumCopies);
}

DuplicateCounters duplicateCounters(const DuplicateScanResult* scan) {
    DuplicateCounters counters;
    if (!scan) return counters;
    counters.groups = scan->groups.size();
    for (const DuplicateGroupResult& group : scan->groups) {
        const qint64 copies = duplicateCopies(group);
        counters.copies += copies;
        // What removing all counted copies would free: four files of 10 MB make three copies and
        // 30 MB.
        counters.potentialBytes += group.sizeBytes * copies;
    }
    return counters;
}

// Counts the paths that are really ticked, without the cap of duplicateCopies(). No scan or an
// empty selection gives 0 without walking the groups.
qint64 selectedDuplicateBytes(const DuplicateScanResult* scan, const RowSelectionController& selection) {
    if (!scan || selection.selectedCount() == 0) return 0;
    qint64 bytes = 0;
    for (const DuplicateGroupResult& group : scan->groups) {
        const qint64 selected =
            std::count_if(group.paths.begin(), group.paths.end(),
                          [&selection](const QString& path) { return selection.contains(path); });
        bytes += group.sizeBytes * selected;
    }
    return bytes;
}

// Makes another file the original while keeping the user's intent. With A as original and B and C
// ticked, choosing B unticks B and ticks A, so again every copy is selected. Had only C been
// ticked, A would stay unticked.
void chooseDuplicateOriginal(const DuplicateGroupResult& group, const QString& currentOriginal,
                             const QString& newOriginal, ChosenOriginals& chosen,
                             RowSelectionController& selection) {
    if (newOriginal == currentOriginal) return;
    // Must be worked out before the selection changes below, because unticking the new original
    // would make the answer false.
    const bool everyCopySelected =
        std::all_of(group.paths.begin(), group.paths.end(),
                    [&](const QString& path) { return path == currentOriginal || selection.contains(path); });
    chosen.insert(group.sha256, newOriginal);
    // An original must not stay ticked, or it would be both kept and removed, which
    // executeDuplicates() refuses.
    selection.deselectAll({newOriginal});
    if (everyCopySelected) selection.selectAll({currentOriginal});
}

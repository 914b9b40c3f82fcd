/*
 * Keeps two exclusion lists, paths and browser site keys, each in its own JSON file reached
 * through a fresh ExclusionListFile per call. Paths go through canonical() both when read and when
 * compared, so different spellings of one place match. Changes pass an edit function to
 * ExclusionListFile::change(), which reads the list, runs the edit, sorts, drops duplicates and
 * saves. The edits first normalise what the file held, so each change also tidies older entries.
 */
#include "domain/settings/exclusion_service.h"

#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "domain/settings/exclusion_list_file.h"
#include "platform/app_storage.h"

namespace {

const char* const pathsKey = "paths";
const char* const domainKeysKey = "domain_keys";
// Counted in QString's UTF-16 units, so a character outside the basic plane takes two.
constexpr qsizetype maximumDomainKeyLength = 1024;

bool isDomainKey(const QString& key) { return !key.isEmpty() && key.size() <= maximumDomainKeyLength; }

// Stored entries are resolved again on each read, since a link may have changed or a missing path
// may now exist. Two entries can then become the same path, so duplicates are dropped only after
// the mapping; the sort comes first because std::unique sees neighbours only.
QStringList canonicalPaths(const QStringList& entries) {
    QStringList paths;
    for (const QString& entry : entries) {
        const QString path = ExclusionService::canonical(entry);
        if (!path.isEmpty()) paths.append(path);
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

QSet<QString> domainKeys(const QStringList& entries) {
    QSet<QString> keys;
    for (const QString& entry : entries) {
        // Trimming comes before the length test, so 1024 characters with a space at either end
        // still pass.
        const QString key = entry.trimmed();
        if (isDomainKey(key)) keys.insert(key);
    }
    return keys;
}

// Both arguments must be canonical. "/home/a" covers "/home/a/x", where the character at index 7
// is "/", but not "/home/ab", where it is "b". That index is valid because a path that starts with
// the exclusion without equalling it must be longer.
bool covers(const QString& exclusion, const QString& path) {
    if (path == exclusion) return true;
    if (!path.startsWith(exclusion)) return false;
    // Only the root ends with "/"; every other exclusion needs one after it.
    return exclusion.endsWith(QLatin1Char('/')) || path.at(exclusion.size()) == QLatin1Char('/');
}

}  // namespace

ExclusionService::ExclusionService(WallClock clock) : clock_(std::move(clock)) {}

QString ExclusionService::pathsFilePath() { return AppStorage::dataPath(QStringLiteral("exclusions.json")); }

QString ExclusionService::domainsFilePath() {
    return AppStorage::dataPath(QStringLiteral("browser-domain-exclusions.json"));
}

QCoro::Task<QStringList> ExclusionService::load() const {
    co_return canonicalPaths(ExclusionListFile(pathsFilePath(), pathsKey, clock_).read());
}

QCoro::Task<std::optional<QString>> ExclusionService::lostListFile() const {
    if (ExclusionListFile(pathsFilePath(), pathsKey, clock_).lost()) co_return pathsFilePath();
    if (ExclusionListFile(domainsFilePath(), domainKeysKey, clock_).lost()) co_return domainsFilePath();
    co_return std::nullopt;
}

QCoro::Task<QSet<QString>> ExclusionService::excludedPaths(QStringList paths) const {
    const QStringList exclusions = co_await load();
    QSet<QString> excluded;
    // With no exclusions the file system is not asked about each path.
    if (exclusions.isEmpty()) co_return excluded;
    for (const QString& path : paths) {
        const QString candidate = canonical(path);
        if (candidate.isEmpty()) continue;
        const bool covered =
            std::any_of(exclusions.begin(), exclusions.end(),
                        [&candidate](const QString& exclusion) { return covers(exclusion, candidate); });
        // The caller's own spelling goes into the set, so it can look up the paths it passed in.
        if (covered) excluded.insert(path);
    }
    co_return excluded;
}

QCoro::Task<bool> ExclusionService::add(QString path) const {
    const QString added = canonical(path);
    if (added.isEmpty()) co_return false;
    co_return ExclusionListFile(pathsFilePath(), pathsKey, clock_).change([&added](QStringList& entries) {
        entries = canonicalPaths(entries);
        // An entry already in the list may be appended again; change() removes the duplicate after
        // the edit.
        entries.append(added);
    });
}

// Only an exact canonical match goes: removing "/home/a" leaves "/home/a/b" in the list. A path
// that is not listed still rewrites the file and gives true when the save succeeds.
QCoro::Task<bool> ExclusionService::remove(QString path) const {
    const QString removed = canonical(path);
    co_return ExclusionListFile(pathsFilePath(), pathsKey, clock_).change([&removed](QStringList& entries) {
        entries = canonicalPaths(entries);
        entries.removeAll(removed);
    });
}

QCoro::Task<QSet<QString>> ExclusionService::loadDomainExclusions() const {
    co_return domainKeys(ExclusionListFile(domainsFilePath(), domainKeysKey, clock_).read());
}

QString ExclusionService::addedNotice(bool saved) {
    return saved ? QStringLiteral("Путь добавлен в исключения очистки.")
                 : QStringLiteral("Не удалось сохранить исключение.");
}

QCoro::Task<bool> ExclusionService::addDomainExclusion(QString key) const {
    const QString added = key.trimmed();
    if (!isDomainKey(added)) co_return false;
    co_return ExclusionListFile(domainsFilePath(), domainKeysKey, clock_)
        .change([&added](QStringList& entries) {
            // The set yields its keys in no fixed order; change() sorts them before saving.
            entries = domainKeys(entries).values();
            entries.append(added);
        });
}

QCoro::Task<bool> ExclusionService::removeDomainExclusion(QString key) const {
    const QString removed = key.trimmed();
    co_return ExclusionListFile(domainsFilePath(), domainKeysKey, clock_)
        .change([&removed](QStringList& entries) {
            entries = domainKeys(entries).values();
            entries.removeAll(removed);
        });
}

QString ExclusionService::canonical(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) return trimmed;
    QString result;
    // Given a null buffer, realpath allocates the result, which must be freed here. It fails when
    // any part of the path is missing, and the text-only branches take over.
    if (char* resolved = ::realpath(QFile::encodeName(trimmed).constData(), nullptr)) {
        result = QFile::decodeName(resolved);
        ::free(resolved);
    } else if (trimmed.startsWith(QLatin1Char('/'))) {
        // Nothing is resolved here, so "." and ".." segments of a missing path stay in the text.
        result = trimmed;
    } else {
        // In "/home/u" the missing "x/" becomes "/home/u/x/" and then "/home/u/x". The test for a
        // closing slash avoids a double one when the working directory is "/".
        const QString directory = QDir::currentPath();
        result =
            directory + (directory.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + trimmed;
    }
    while (result.size() > 1 && result.endsWith(QLatin1Char('/'))) result.chop(1);
    return result;
}

#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/wall_clock.h"

// The user's protected paths (exclusions.json) and protected browser sites
// (browser-domain-exclusions.json) in the data directory. Holds nothing between
// calls: every operation reads the file again, every change writes it whole.
// No call throws.
class ExclusionService {
  public:
    explicit ExclusionService(WallClock clock = systemWallClock());

    static QString pathsFilePath();
    static QString domainsFilePath();

    // The excluded paths in canonical form, each once, sorted.
    QCoro::Task<QStringList> load() const;

    // The path of the first exclusion file (paths, then sites) that is damaged
    // with no readable backup; none when both lists are usable. Until that list
    // is changed (which moves the damaged file aside), no cleanup may run: what
    // it protected is unknown.
    QCoro::Task<std::optional<QString>> lostListFile() const;

    // Those of PATHS (as given, not canonicalised) that an exclusion covers:
    // their canonical form equals an excluded path or lies below it.
    QCoro::Task<QSet<QString>> excludedPaths(QStringList paths) const;

    // Add or remove the canonical form of PATH; true when the file was written.
    // An empty path is never added.
    QCoro::Task<bool> add(QString path) const;
    QCoro::Task<bool> remove(QString path) const;
    // What the message bar says after a page asked add() for a path it lists.
    static QString addedNotice(bool saved);

    // The excluded site entries: opaque keys of 1 to 1024 characters.
    QCoro::Task<QSet<QString>> loadDomainExclusions() const;
    // Trims KEY; false without writing when it is empty or longer than 1024.
    QCoro::Task<bool> addDomainExclusion(QString key) const;
    QCoro::Task<bool> removeDomainExclusion(QString key) const;

    // The form in which paths are stored and compared: trimmed; fully resolved
    // when something exists there; otherwise made absolute against the working
    // directory and left as it is; without trailing "/" (except "/" itself).
    // Empty for an empty text.
    static QString canonical(const QString& path);

  private:
    WallClock clock_;
};

#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "domain/journal/activity_log_entry.h"
#include "domain/journal/journal_notices.h"
#include "domain/settings/app_settings_service.h"
#include "platform/wall_clock.h"

// The application's only log: logs/operations.jsonl in the data directory, one
// JSON object per line, only ever appended to. Holds no open file and no cache;
// no call throws.
class ActivityLogService {
  public:
    explicit ActivityLogService(const AppSettingsService& settings, WallClock clock = systemWallClock());

    static QString journalPath();
    // Whether the journal file or its folder is a symbolic link, which could
    // place the journal anywhere: every entry is then refused.
    static bool isLinked();

    // Tells linkRefused() once, at the first entry dropped for a link.
    const JournalNotices& notices() const { return *notices_; }

    // True when the line reached the disk.
    QCoro::Task<bool> append(QString operation, QString status, QString details) const;

    // Newest first. Lines that do not read as entries are skipped and not counted.
    QCoro::Task<QList<ActivityLogEntry>> readRecent(int limit = 100) const;

    // True when no journal is left (also when there was none).
    QCoro::Task<bool> clear() const;

    // Writes the newest 10,000 entries, oldest first, as a report in Downloads
    // and gives its path; none on failure.
    QCoro::Task<std::optional<QString>> exportJson() const;

  private:
    QString exportPath() const;

    // A copy (copies share the diagnostics switch): a journal copied into a
    // call still running must not depend on the one it was copied from.
    AppSettingsService settings_;
    WallClock clock_;
    std::shared_ptr<JournalNotices> notices_ = std::make_shared<JournalNotices>();
};

/*
 * Appends entries to a file of JSON lines and reads them back from its end. On the way in, append
 * may add a diagnostics tail to the details; on the way out, readRecent decodes the newest lines
 * first, and exportJson takes that list and turns it round for the report. Failures come back as
 * false, none or an empty list, so a caller learns of them only from the result.
 */
#include "domain/journal/activity_log_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "domain/settings/app_settings_service.h"
#include "domain/updates/application_version.h"
#include "platform/app_storage.h"
#include "platform/capped_read.h"
#include "platform/flushed_file.h"
#include "platform/json_text.h"

namespace {

// The newest entries that are ever read (10,000 for an export) fit in this
// much of the journal's end; the rest of a long journal is never read.
constexpr qint64 kReadTailCap = 16 * 1024 * 1024;

// Both characters count, so "\r\n" endings work too: the empty line between them is no JSON and is
// skipped.
bool isLineBreak(char character) { return character == '\n' || character == '\r'; }

// Reads lines from the end, so a long journal is decoded only as far as needed.
// A line that is no entry (half written, wrongly typed, not UTF-8) is skipped
// without costing the lines around it.
QList<ActivityLogEntry> newestEntries(const QByteArray& contents, int limit) {
    QList<ActivityLogEntry> entries;
    qsizetype end = contents.size();
    // A limit of 0 or less gives an empty list.
    while (end > 0 && entries.size() < limit) {
        qsizetype start = end;
        while (start > 0 && !isLineBreak(contents[start - 1])) --start;
        const char* first = contents.constData() + start;
        // With exceptions off, broken text gives a discarded value; that is no object, so fromJson
        // refuses it.
        const nlohmann::json value = nlohmann::json::parse(first, first + (end - start), nullptr, false);
        if (std::optional<ActivityLogEntry> entry = ActivityLogEntry::fromJson(value)) {
            entries.append(std::move(*entry));
        }
        // Steps over the break itself: in "A\nB" the first pass reads B from 2 to 3 and leaves end
        // at 1, the second reads A and leaves 0, which ends the loop.
        end = start > 0 ? start - 1 : 0;
    }
    return entries;
}

QString twoDigits(int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); }

}  // namespace

ActivityLogService::ActivityLogService(const AppSettingsService& settings, WallClock clock)
    : settings_(settings), clock_(std::move(clock)) {}

QString ActivityLogService::journalPath() {
    return AppStorage::dataPath(QStringLiteral("logs/operations.jsonl"));
}

bool ActivityLogService::isLinked() {
    const QFileInfo journal(journalPath());
    return journal.isSymLink() || QFileInfo(journal.absolutePath()).isSymLink();
}

// The texts are taken by value because the coroutine can be suspended while the settings are read,
// and references to a caller's strings might not last that long.
QCoro::Task<bool> ActivityLogService::append(QString operation, QString status, QString details) const {
    // Tested before mkpath, so a refused entry creates no folders.
    if (isLinked()) {
        notices_->tellLinkRefused();
        co_return false;
    }
    const QString path = journalPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) co_return false;

    if (co_await settings_.diagnosticsEnabled()) {
        // splitJournalDiagnostics finds this tail again by its pattern, so the two must change
        // together.
        details += QStringLiteral(" · platform=macos · app=") + QLatin1String(applicationVersion);
    }
    const ActivityLogEntry entry{std::chrono::floor<std::chrono::microseconds>(clock_()),
                                 std::move(operation), std::move(status), std::move(details)};
    // JSON escapes line breaks within a text, so the one added here is what ends the entry, and
    // details of several lines still take a single line.
    co_return appendLineFlushed(path, compactJson(entry.toJson()) + '\n');
}

QCoro::Task<QList<ActivityLogEntry>> ActivityLogService::readRecent(int limit) const {
    const std::optional<QByteArray> contents = readLastLines(journalPath(), kReadTailCap);
    if (!contents) co_return {};
    co_return newestEntries(*contents, limit);
}

QCoro::Task<bool> ActivityLogService::clear() const {
    QFile file(journalPath());
    co_return !file.exists() || file.remove();
}

QCoro::Task<std::optional<QString>> ActivityLogService::exportJson() const {
    const QList<ActivityLogEntry> newestFirst = co_await readRecent(10000);
    // Made an array explicitly, so an empty journal is exported as [] and not as null.
    nlohmann::ordered_json report = nlohmann::ordered_json::array();
    for (auto entry = newestFirst.crbegin(); entry != newestFirst.crend(); ++entry) {
        report.push_back(entry->toJson());
    }
    const QString path = exportPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) co_return std::nullopt;
    if (!writeFileFlushed(path, indentedJson(report))) co_return std::nullopt;
    co_return path;
}

QString ActivityLogService::exportPath() const {
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(clock_()).time_since_epoch().count();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(millis).toLocalTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // Local time in fixed-width parts, so that names sort by time: 09:05:07 on 1 March 2026 gives
    // 20260301-090507.
    const QString stamp = QString::number(date.year()) + twoDigits(date.month()) + twoDigits(date.day()) +
                          QLatin1Char('-') + twoDigits(time.hour()) + twoDigits(time.minute()) +
                          twoDigits(time.second());
    const QString name = QStringLiteral("Kalvor-Ravirov-report-") + stamp + QStringLiteral(".json");
    const std::optional<QString> home = AppStorage::homeDirectory();
    // Without a home directory the report goes straight into the fallback directory, with no
    // Downloads folder below it.
    return home ? *home + QStringLiteral("/Downloads/") + name
                : AppStorage::homeOrTemporaryDirectory() + '/' + name;
}

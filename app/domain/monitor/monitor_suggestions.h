#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

#include "l10n/translator.h"
#include "platform/wall_clock.h"

struct SystemMonitorSnapshot;

// One system hint as a poll composes it from a reading, in Russian.
struct SystemSuggestion {
    QString key;
    bool condition = false;
    // How many polls in a row the condition must hold before the hint is sent.
    int pollsInARow = 0;
    // "cleanup" opens the cleanup page from the panel's notice, "main" the main window.
    QString action;
    QString title;
    // A whole sentence with placeholders, translated as one and then filled.
    QString message;
    // The placeholders' values other than "{size}".
    PlaceholderValues values;
    // The value of "{size}", written in the reader's language.
    std::optional<qint64> sizeBytes;

    // The message in LANGUAGE: translated whole, then filled.
    QString sentenceIn(const QString& language) const;
};

// The five system hints in the order a poll considers them: disk space, processor
// temperature, storage temperature, available memory, processor load.
QList<SystemSuggestion> systemSuggestions(const SystemMonitorSnapshot& snapshot);

// When hints are due: the Trash hint by size and spacing alone, the system hints
// after their condition held for enough polls in a row, each kind at most every
// six hours. Lives as long as the process; nothing is saved.
class MonitorSuggestionTracker {
  public:
    static constexpr qint64 kTrashSuggestionBytes = 2'147'483'648;

    explicit MonitorSuggestionTracker(WallClock clock = systemWallClock()) : clock_(std::move(clock)) {}

    // Whether a Trash of TRASH_BYTES gets its hint now; if so the time is recorded
    // before it is sent, so a host without a handler does not get it at every poll.
    bool takeTrashSuggestion(qint64 trashBytes);
    // Counts one poll of the hint KEY; whether the hint is due now. A due hint
    // records its time and starts its count again before it is sent.
    bool takeSystemSuggestion(const QString& key, bool condition, int pollsInARow);

    int hits(const QString& key) const { return suggestionHits_.value(key); }

  private:
    using TimePoint = std::chrono::system_clock::time_point;

    WallClock clock_;
    std::optional<TimePoint> lastTrashSuggestionAt_;
    QHash<QString, int> suggestionHits_;
    QHash<QString, TimePoint> lastSuggestionAt_;
};

/*
 * Turns one machine reading into five hints and decides when a hint is due. The builders in the
 * unnamed namespace each test the reading against a threshold and pair the outcome with a Russian
 * template, its values and a poll count. The tracker sees no reading: it takes a size, or a key
 * with a condition, and keeps run counts and last times between calls. A true answer from it has
 * already spent the hint, so ask only when ready to send.
 */
#include "domain/monitor/monitor_suggestions.h"

#include <cmath>

#include "domain/monitor/system_monitor_snapshot.h"
#include "l10n/format_bytes.h"

namespace {

using std::chrono::microseconds;

constexpr qint64 kLowDiskBytes = 10'737'418'240;
constexpr double kLowShare = 0.08;
constexpr qint64 kHotProcessorCelsius = 90;
constexpr qint64 kHotStorageCelsius = 70;
constexpr double kHighLoadPercent = 95.0;
constexpr microseconds kTrashSuggestionSpacing = std::chrono::hours(2);
constexpr microseconds kSystemSuggestionSpacing = std::chrono::hours(6);

// A share of nothing is not a number and so never "below".
bool shareBelow(qint64 part, qint64 whole, double limit) {
    return whole > 0 && static_cast<double>(part) / static_cast<double>(whole) < limit;
}

SystemSuggestion diskSuggestion(const SystemMonitorSnapshot& snapshot) {
    // Either limit is enough. The fixed 10 GiB decides on disks under 125 GiB, the 8 % share above
    // that: 9 GiB free of 100 is low though it is 9 %, and so is 39 GiB free of 500. A total of 0,
    // as in the empty reading, gives no hint.
    const bool low = snapshot.diskTotalBytes > 0 &&
                     (snapshot.diskAvailableBytes < kLowDiskBytes ||
                      shareBelow(snapshot.diskAvailableBytes, snapshot.diskTotalBytes, kLowShare));
    return {QStringLiteral("disk"),
            low,
            2,
            QStringLiteral("cleanup"),
            QStringLiteral("На диске заканчивается место"),
            QStringLiteral("Свободно {size}. Проверьте безопасный план очистки."),
            {},
            snapshot.diskAvailableBytes};
}

SystemSuggestion processorTemperatureSuggestion(const SystemMonitorSnapshot& snapshot) {
    // An absent sensor value counts as 0, under the threshold, so it gives no hint; exactly 90
    // does.
    const qint64 celsius = snapshot.cpuTemperatureCelsius.value_or(0);
    return {QStringLiteral("cpu_temperature"),
            celsius >= kHotProcessorCelsius,
            3,
            QStringLiteral("main"),
            QStringLiteral("Высокая температура процессора"),
            QStringLiteral("Температура {celsius}°C держится выше безопасного рабочего диапазона."),
            {{QStringLiteral("{celsius}"), QString::number(celsius)}}};
}

SystemSuggestion storageTemperatureSuggestion(const SystemMonitorSnapshot& snapshot) {
    const qint64 celsius = snapshot.storageTemperatureCelsius.value_or(0);
    return {QStringLiteral("storage_temperature"),
            celsius >= kHotStorageCelsius,
            3,
            QStringLiteral("main"),
            QStringLiteral("Накопитель перегревается"),
            QStringLiteral("Температура накопителя {celsius}°C. Снизьте нагрузку и проверьте охлаждение."),
            {{QStringLiteral("{celsius}"), QString::number(celsius)}}};
}

SystemSuggestion memorySuggestion(const SystemMonitorSnapshot& snapshot) {
    const bool low = shareBelow(snapshot.memoryAvailableBytes, snapshot.memoryTotalBytes, kLowShare);
    return {QStringLiteral("memory"),
            low,
            3,
            QStringLiteral("main"),
            QStringLiteral("Мало доступной памяти"),
            QStringLiteral(
                "Системе доступно {size}. Посмотрите, какие приложения используют больше всего памяти."),
            {},
            snapshot.memoryAvailableBytes};
}

// The condition tests the unrounded percent: 94.6 does not meet it, though it would be written as
// 95.
SystemSuggestion processorLoadSuggestion(const SystemMonitorSnapshot& snapshot) {
    // std::llround rounds halves away from zero.
    return {QStringLiteral("cpu_load"),
            snapshot.cpuPercent >= kHighLoadPercent,
            4,
            QStringLiteral("main"),
            QStringLiteral("Высокая нагрузка на процессор"),
            QStringLiteral("Загрузка держится на уровне {percent}%. Проверьте активные приложения."),
            {{QStringLiteral("{percent}"), QString::number(std::llround(snapshot.cpuPercent))}}};
}

// Whole microseconds, as the spacing rules count them.
microseconds elapsedSince(std::chrono::system_clock::time_point then,
                          std::chrono::system_clock::time_point now) {
    return std::chrono::duration_cast<microseconds>(now - then);
}

}  // namespace

QString SystemSuggestion::sentenceIn(const QString& language) const {
    // A copy, so the stored values gain no "{size}" and one suggestion can be written in several
    // languages.
    PlaceholderValues filled = values;
    if (sizeBytes)
        filled.append({QStringLiteral("{size}"), formatBytes(*sizeBytes, ByteStyle::Rounded, language)});
    return Translator::compiledIn().format(language, message, filled);
}

QList<SystemSuggestion> systemSuggestions(const SystemMonitorSnapshot& snapshot) {
    // Hints whose condition is false are listed too: passing them on is what resets their count in
    // takeSystemSuggestion.
    return {diskSuggestion(snapshot), processorTemperatureSuggestion(snapshot),
            storageTemperatureSuggestion(snapshot), memorySuggestion(snapshot),
            processorLoadSuggestion(snapshot)};
}

bool MonitorSuggestionTracker::takeTrashSuggestion(qint64 trashBytes) {
    if (trashBytes < kTrashSuggestionBytes) return false;
    const TimePoint now = clock_();
    // Exactly two hours is still too soon here, while the system hints are due again at exactly
    // six.
    if (lastTrashSuggestionAt_ && elapsedSince(*lastTrashSuggestionAt_, now) <= kTrashSuggestionSpacing) {
        return false;
    }
    lastTrashSuggestionAt_ = now;
    return true;
}

bool MonitorSuggestionTracker::takeSystemSuggestion(const QString& key, bool condition, int pollsInARow) {
    if (!condition) {
        suggestionHits_[key] = 0;
        return false;
    }
    // Counting goes on while the spacing holds a hint back. With pollsInARow 3 the third true poll
    // is due and the count returns to 0; once it has reached 3 again, the first true poll after
    // the six hours is due at once.
    const int hits = ++suggestionHits_[key];
    if (hits < pollsInARow) return false;
    const TimePoint now = clock_();
    const auto last = lastSuggestionAt_.constFind(key);
    if (last != lastSuggestionAt_.constEnd() && elapsedSince(last.value(), now) < kSystemSuggestionSpacing) {
        return false;
    }
    lastSuggestionAt_.insert(key, now);
    suggestionHits_[key] = 0;
    return true;
}

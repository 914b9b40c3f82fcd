/*
 * Chooses which journal entries the page lists and which of those a filter lets through. The two
 * steps are separate: the listing walks a newest-first list and uses the change test to decide how
 * far past the limit to go, while a filter looks only for words inside an entry's operation or
 * status.
 */
#include "domain/journal/journal_filter.h"

QString journalFilterText(JournalFilter filter) {
    switch (filter) {
        case JournalFilter::Checks:
            return QStringLiteral("Проверки");
        case JournalFilter::Tools:
            return QStringLiteral("Инструменты");
        case JournalFilter::All:
            break;
    }
    return QStringLiteral("Все события");
}

JournalFilter journalFilterFromText(const QString& text) {
    // All is not tried here, since its own text and unknown texts both end in the fallback.
    for (const JournalFilter filter : {JournalFilter::Checks, JournalFilter::Tools}) {
        if (text == journalFilterText(filter)) return filter;
    }
    return JournalFilter::All;
}

bool journalFilterMatches(JournalFilter filter, const ActivityLogEntry& entry) {
    switch (filter) {
        case JournalFilter::Checks:
            return entry.status.contains(QStringLiteral("read")) ||
                   entry.operation.contains(QStringLiteral("scan"));
        case JournalFilter::Tools:
            return entry.operation.contains(QStringLiteral("system_tool"));
        case JournalFilter::All:
            break;
    }
    return true;
}

bool isJournalChange(const ActivityLogEntry& entry) {
    // These words must equal the whole status, while "read" and "dry" match anywhere in it, so
    // "read_only" counts as a look.
    static const QStringList kLooks{QStringLiteral("unavailable"), QStringLiteral("validated"),
                                    QStringLiteral("fixture"), QStringLiteral("detected")};
    const QString& status = entry.status;
    return !status.contains(QStringLiteral("read")) && !status.contains(QStringLiteral("dry")) &&
           !kLooks.contains(status);
}

QList<ActivityLogEntry> journalPageEntries(const QList<ActivityLogEntry>& newestFirst, int limit) {
    QList<ActivityLogEntry> listed;
    int changes = 0;
    for (qsizetype index = 0; index < newestFirst.size(); ++index) {
        const ActivityLogEntry& entry = newestFirst.at(index);
        const bool change = isJournalChange(entry);
        // With a limit of 2 and look, look, change, look, change, change, the rows 0, 1, 2 and 4
        // are listed and the loop stops at 5. At most twice the limit is listed.
        if (index >= limit && (!change || changes >= limit)) {
            if (changes >= limit) break;
            continue;
        }
        listed.append(entry);
        if (change) ++changes;
    }
    return listed;
}

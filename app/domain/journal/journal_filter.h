#pragma once

#include <QList>
#include <QString>

#include "domain/journal/activity_log_entry.h"

// The filters of the journal page, in the order it offers them.
enum class JournalFilter { All, Checks, Tools };

// "Все события", "Проверки", "Инструменты".
QString journalFilterText(JournalFilter filter);
// All for a text that names no filter (the empty one included).
JournalFilter journalFilterFromText(const QString& text);
bool journalFilterMatches(JournalFilter filter, const ActivityLogEntry& entry);

// Whether ENTRY records a change (a removal, a switched job, a run tool, a
// failure) rather than a look at the machine (a read, a preview, a plan, a
// detection), which the application also makes by itself in the background.
bool isJournalChange(const ActivityLogEntry& entry);

// What the journal page lists from NEWEST_FIRST: the newest LIMIT entries, and
// among the older ones the changes until LIMIT changes are listed, newest
// first; so the looks the application takes at every start never push a
// person's own removals out of the list.
QList<ActivityLogEntry> journalPageEntries(const QList<ActivityLogEntry>& newestFirst, int limit);

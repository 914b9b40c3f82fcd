#pragma once

#include <QColor>
#include <QDate>
#include <QString>

#include "domain/journal/activity_log_entry.h"
#include "domain/journal/journal_filter.h"
#include "ui/components/composed_text.h"

// How the journal page shows an entry. Labels are Russian source texts, shown
// through translation.

QString journalOperationLabel(const QString& operation);
QString journalStatusLabel(const QString& status);
// The colour of the outcome: green when validated, blue for reads, amber otherwise.
QColor journalStatusColour(const QString& status);
// The details with the engine's own words replaced by the user's.
QString journalDetailsText(const QString& details);
// The details as LANGUAGE shows them: a text written from one of the journal's
// sentences translated as that sentence, in the form for its count, any other
// translated as a whole, and the sizes the stored Russian text holds written in
// the language's units and decimal separator.
QString journalDetailsIn(const QString& details, const QString& language);

// The local day and time in the date form of the language it is shown in.
ComposedText journalDateText(ActivityTimestamp timestamp);
QDate journalLocalDate(ActivityTimestamp timestamp);

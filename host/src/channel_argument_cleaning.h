#pragma once

#include <QString>
#include <QVariant>

#include "monitor/monitor_labels.h"

// What the host keeps of the arguments the application sends over the tray
// channel. Malformed arguments never fail a call: they take the defaults.

// The labels of a setMonitorStrings argument ({labels: {key: text}}): keys of
// at most 64 characters, texts on one line, trimmed, of 1 to 240 characters.
// Anything else gives an empty map, which returns every label to its
// built-in text.
MonitorStrings cleanedMonitorStrings(const QVariant& argument);

struct SystemSuggestion {
    QString title;
    QString message;
    // "cleanup" or "main".
    QString action;

    bool operator==(const SystemSuggestion&) const = default;
};

// A showSystemSuggestion argument ({title, message, action}); a missing or
// blank title or message is the label LABELS hold for it.
SystemSuggestion cleanedSystemSuggestion(const QVariant& argument, const MonitorStrings& labels);

struct TrashSuggestion {
    qint64 addedBytes = 0;
    qint64 trashBytes = 0;

    bool operator==(const TrashSuggestion&) const = default;
};

// A showTrashSuggestion argument ({added_bytes, trash_bytes}); a negative or
// unreadable count is 0.
TrashSuggestion cleanedTrashSuggestion(const QVariant& argument);

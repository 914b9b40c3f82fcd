#pragma once

#include <QString>
#include <QStringList>

#include "monitor/monitor_labels.h"

// The monitor panel's own texts for sizes and rates. They differ from the
// application's formatting on purpose: the panel keeps one decimal below 100
// units, a decimal point in every language, and the units the application
// pushed last.
namespace monitor {

// One copy for the whole host: the panel's label push replaces it, and every
// text formatted afterwards follows it.
struct TextSettings {
    // Bytes, kilobytes, megabytes, gigabytes, terabytes.
    QStringList byteUnits;
    QString perSecond;
    // The name of a process that has none.
    QString applicationFallback;
};

const TextSettings& textSettings();
void setTextSettings(TextSettings settings);
// The settings from pushed labels, each with its built-in text when missing.
TextSettings textSettingsFor(const MonitorStrings& strings);

// A byte count in units of 1,024: below 1,024 the whole count, else one
// decimal below 100 units and none from 100 up; a negative count reads as 0.
QString formatBytes(qint64 value);

}  // namespace monitor

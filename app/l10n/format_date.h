#pragma once

#include <QDateTime>
#include <QString>

// A day or a moment written in the date form of a language of the settings
// ("English", "Deutsch", ...), in local time: "17.12.2026" in Russian and
// German, "Dec 17, 2026" in English, "17/12/2026" in French, "2026/12/17" in
// Japanese. A language without a form of its own keeps the Russian one.
QString formatDate(const QDateTime& moment, const QString& language);
// The same with the time of day: "17.12.2026 14:05", "Dec 17, 2026, 2:05 PM".
QString formatDateTime(const QDateTime& moment, const QString& language);

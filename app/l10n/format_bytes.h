#pragma once

#include <QString>
#include <QtGlobal>

// How a byte count is written, in units of 1,024. The examples are the Russian
// forms; another language writes its own units and decimal separator.
enum class ByteStyle {
    // Whole units rounded to the nearest value, halves upwards, and gigabytes
    // with two decimals after a comma: "0 Б", "512 Б", "1 КБ", "1024 МБ",
    // "1,50 ГБ". Pages, dialogs and the monitor's suggestions.
    Rounded,
    // As Rounded, but gigabytes with one decimal: "10 МБ", "1,2 ГБ". The
    // overview page.
    Overview,
    // One decimal after a point from a kilobyte up, gigabytes the largest unit:
    // "1023 Б", "1.5 КБ", "1.0 МБ", "5120.0 ГБ". Plan totals, written as the
    // bridge writes them.
    PlanTotal,
    // Up to terabytes, one decimal below ten units and none from ten up:
    // "512 Б", "1.5 КБ", "12 ГБ", "2 ТБ". Connected storages.
    Compact,
    // One decimal from a kilobyte up to terabytes, as the bridge writes the
    // sizes in its answers: "1023 Б", "1.5 КБ", "1024.0 ГБ" below a terabyte,
    // "2.0 ТБ".
    Answer,
};

// The size in a language of the settings ("English", "Deutsch", ...): its units
// ("Б", "КБ", "МБ", "ГБ", "ТБ" translated) and its decimal separator. "Русский"
// and a language without a table keep the forms above.
QString formatBytes(qint64 bytes, ByteStyle style, const QString& language);
// A size already written in Russian units (NUMBER "1,50" or "412.0", UNIT "ГБ")
// in LANGUAGE: the same digits with the language's decimal separator and unit.
// "Русский" and a language without a table keep it as it is.
QString writtenSizeIn(QString number, const QString& unit, const QString& language);
// The Russian form, for records and texts that are translated when shown.
QString formatBytes(qint64 bytes, ByteStyle style = ByteStyle::Rounded);

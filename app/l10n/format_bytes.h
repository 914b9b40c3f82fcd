#pragma once

#include <QString>
#include <QtGlobal>

// How a byte count is written; every style uses Russian units of 1,024, which
// pages show through translation.
enum class ByteStyle {
    // Whole units rounded to the nearest value, halves upwards, and gigabytes
    // with two decimals after a comma: "0 Б", "512 Б", "1 КБ", "1024 МБ",
    // "1,50 ГБ". Pages, dialogs and the monitor's suggestions.
    Rounded,
    // One decimal after a point from a kilobyte up, gigabytes the largest unit:
    // "1023 Б", "1.5 КБ", "1.0 МБ", "5120.0 ГБ". Plan totals, written as the
    // bridge writes them.
    PlanTotal,
    // Up to terabytes, one decimal below ten units and none from ten up:
    // "512 Б", "1.5 КБ", "12 ГБ", "2 ТБ". Connected storages.
    Compact,
};

QString formatBytes(qint64 bytes, ByteStyle style = ByteStyle::Rounded);

#pragma once

#include <QString>
#include <QtGlobal>

// A byte count in Russian units of 1,024 ("0 Б", "512 Б", "1 КБ", "1024 МБ",
// "1,50 ГБ"), rounded to the nearest value, halves upwards; pages show it
// through translation.
QString formatBytes(qint64 bytes);

#pragma once

#include <QString>
#include <QtGlobal>

// Russian counted sentences take one of three forms by the count: the one
// form (1, 21, 101: "{count} файл"), the few form (2–4, 22–24: "{count}
// файла") and the many form (0, 5–20, 25: "{count} файлов"). The code writes
// the many and the one form; the few form is made from the many form by
// putting the counted noun in the genitive singular.
enum class RussianCountForm { One, Few, Many };

RussianCountForm russianCountForm(qint64 count);
// MANY with the counted words after "{count}" in their few form: "{count}
// файлов ({size}) удалено навсегда." gives "{count} файла ({size}) удалено
// навсегда.". A count after "из" keeps the genitive plural ("из {count}
// объектов"), so such a text is returned as it is.
QString russianFewForm(const QString& many);

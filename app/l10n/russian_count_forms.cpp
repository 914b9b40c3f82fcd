/*
 * Chooses the Russian plural form for a count and supplies the sentences for counts such as 2, 3
 * and 4. russianCountOf sorts a number into one, few or many by its last two digits.
 * russianFewForm takes a sentence written for many and answers its form for a few from a constant
 * table. The two do not call each other: the caller classifies the count first and asks for the
 * few form when the answer is Few. Placeholders such as {count} pass through unfilled.
 */
#include "l10n/russian_count_forms.h"

RussianCount russianCountOf(qint64 count) {
    // The last two digits decide everything, so 1,234,521 is treated like 21. The sign is dropped
    // first, since % keeps it in C++ and -21 would otherwise give -1 as its last digit.
    const qint64 lastTwo = qAbs(count) % 100;
    const qint64 last = lastTwo % 10;
    // Must come before the tests of the last digit: 11 to 14 end in 1 to 4 but take the form for
    // many. 111 gives 11 and so Many, while 121 gives 21, passes this line and becomes One.
    if (lastTwo >= 11 && lastTwo <= 14) return RussianCount::Many;
    if (last == 1) return RussianCount::One;
    // 2, 23 and 104 end here: "23 файла", against "11 файлов" from the line above and "21 файл"
    // for One.
    if (last >= 2 && last <= 4) return RussianCount::Few;
    // What remains ends in 0 or in 5 to 9, so zero takes the form for many as well: "0 файлов".
    return RussianCount::Many;
}

// Sentences whose form for a few is their form for many ("{done} из {count}
// объектов", "{count} пропущено") are not listed.
const QHash<QString, QString>& russianFewForms() {
    // Whole sentences are mapped instead of single nouns, because the words that change differ:
    // "проверенных категорий" changes both words to "проверенные категории", while "подтверждённых
    // объектов" changes just the noun. A key must equal the source sentence character for
    // character, including placeholders, the "·" and a trailing space as in the "MFT record "
    // entry; otherwise the lookup misses and the form for many is shown. Both sides of an entry
    // need the same placeholders. Some entries, such as "элементов", have no {count} at all.
    static const QHash<QString, QString> forms{
        {QStringLiteral("{count} файлов"), QStringLiteral("{count} файла")},
        {QStringLiteral("{count} файлов + Корзина"), QStringLiteral("{count} файла + Корзина")},
        {QStringLiteral("{count} файлов ({size}) удалено навсегда."),
         QStringLiteral("{count} файла ({size}) удалено навсегда.")},
        {QStringLiteral("{count} файлов ({size}) перемещено в Корзину."),
         QStringLiteral("{count} файла ({size}) перемещено в Корзину.")},
        {QStringLiteral("{count} объектов"), QStringLiteral("{count} объекта")},
        {QStringLiteral("{count} объектов · {size}"), QStringLiteral("{count} объекта · {size}")},
        {QStringLiteral("{count} объектов · {digest}"), QStringLiteral("{count} объекта · {digest}")},
        {QStringLiteral("{count} объектов · {source}"), QStringLiteral("{count} объекта · {source}")},
        {QStringLiteral("{count} объектов ({size}) удалено навсегда."),
         QStringLiteral("{count} объекта ({size}) удалено навсегда.")},
        {QStringLiteral("{count} объектов ({size}) перемещено в Корзину."),
         QStringLiteral("{count} объекта ({size}) перемещено в Корзину.")},
        {QStringLiteral("{count} объектов ({size}) обработано: системные временные данные удалены, остальные "
                        "объекты перемещены в Корзину."),
         QStringLiteral("{count} объекта ({size}) обработано: системные временные данные удалены, остальные "
                        "объекты перемещены в Корзину.")},
        {QStringLiteral("{name} · {count} объектов"), QStringLiteral("{name} · {count} объекта")},
        {QStringLiteral("Ещё {count} объектов в этой категории"),
         QStringLiteral("Ещё {count} объекта в этой категории")},
        {QStringLiteral("{count} подтверждённых объектов"), QStringLiteral("{count} подтверждённых объекта")},
        {QStringLiteral("{count} копий"), QStringLiteral("{count} копии")},
        {QStringLiteral("{count} копий · {size}"), QStringLiteral("{count} копии · {size}")},
        {QStringLiteral("{count} копий ({size}) перемещено в Корзину."),
         QStringLiteral("{count} копии ({size}) перемещено в Корзину.")},
        {QStringLiteral("{count} копий ({size}) перезаписано и удалено."),
         QStringLiteral("{count} копии ({size}) перезаписано и удалено.")},
        {QStringLiteral("{count} копий ({size}) удалено безвозвратно."),
         QStringLiteral("{count} копии ({size}) удалено безвозвратно.")},
        {QStringLiteral("{count} копий ({size}) будут трижды перезаписаны и удалены. На SSD, носителях с "
                        "copy-on-write и в облачных папках физическое стирание не гарантируется. Оригиналы "
                        "останутся."),
         QStringLiteral("{count} копии ({size}) будут трижды перезаписаны и удалены. На SSD, носителях с "
                        "copy-on-write и в облачных папках физическое стирание не гарантируется. Оригиналы "
                        "останутся.")},
        {QStringLiteral("{count} копий ({size}) нельзя будет восстановить через Корзину. Оригиналы файлов "
                        "останутся."),
         QStringLiteral("{count} копии ({size}) нельзя будет восстановить через Корзину. Оригиналы файлов "
                        "останутся.")},
        {QStringLiteral("{count} элементов"), QStringLiteral("{count} элемента")},
        {QStringLiteral("{count} элементов · {size}"), QStringLiteral("{count} элемента · {size}")},
        {QStringLiteral("{count} элементов · {source}"), QStringLiteral("{count} элемента · {source}")},
        {QStringLiteral("{count} элементов найдено"), QStringLiteral("{count} элемента найдено")},
        {QStringLiteral("И ещё {count} элементов"), QStringLiteral("И ещё {count} элемента")},
        {QStringLiteral("Найдено {count} безопасных элементов на {size}."),
         QStringLiteral("Найдено {count} безопасных элемента на {size}.")},
        {QStringLiteral("элементов"), QStringLiteral("элемента")},
        {QStringLiteral("{count} приложений"), QStringLiteral("{count} приложения")},
        {QStringLiteral("Все {count} приложений обновлены."),
         QStringLiteral("Все {count} приложения обновлены.")},
        {QStringLiteral("{count} обновлений"), QStringLiteral("{count} обновления")},
        {QStringLiteral("{count} обновлений · {manager}"), QStringLiteral("{count} обновления · {manager}")},
        {QStringLiteral("{count} проверенных категорий"), QStringLiteral("{count} проверенные категории")},
        {QStringLiteral("{share} · {count} циклов"), QStringLiteral("{share} · {count} цикла")},
        {QStringLiteral("{count} доменов · {source}"), QStringLiteral("{count} домена · {source}")},
        {QStringLiteral("{count} групп · {source}"), QStringLiteral("{count} группы · {source}")},
        {QStringLiteral("{count} томов · {source}"), QStringLiteral("{count} тома · {source}")},
        {QStringLiteral("томов доступно"), QStringLiteral("тома доступно")},
        {QStringLiteral("{count} устройств · {source}"), QStringLiteral("{count} устройства · {source}")},
        {QStringLiteral("{count} подключённых хранилищ · {source}"),
         QStringLiteral("{count} подключённых хранилища · {source}")},
        {QStringLiteral("{count} выбранных хранилищ"), QStringLiteral("{count} выбранных хранилища")},
        {QStringLiteral("{name} · {count} следов"), QStringLiteral("{name} · {count} следа")},
        {QStringLiteral("{count} ошибок"), QStringLiteral("{count} ошибки")},
        {QStringLiteral("{count} областей"), QStringLiteral("{count} области")},
        {QStringLiteral("{count} снимков"), QStringLiteral("{count} снимка")},
        {QStringLiteral("{count} каталогов выросло"), QStringLiteral("{count} каталога выросло")},
        {QStringLiteral("{count} секторов · MFT record "), QStringLiteral("{count} сектора · MFT record ")},
        {QStringLiteral("Повторилось {count} раз"), QStringLiteral("Повторилось {count} раза")},
    };
    // The table is static and constant, so the reference remains valid for the life of the
    // process.
    return forms;
}

// The sentence is both key and fallback, so an unlisted one comes back unchanged, which is right
// for those whose two forms are the same. The function sees no number: "{count} копий" always
// gives "{count} копии", so calling it for a count of 5 would produce the wrong form.
QString russianFewForm(const QString& many) { return russianFewForms().value(many, many); }

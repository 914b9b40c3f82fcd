/*
 * Sorts a count into one of three Russian forms by its last digits, and rewrites a sentence from
 * its form for many into its form for a few. The rewriting finds the first "{count} ", cuts out
 * the phrase behind it and swaps the words it finds in a fixed table of nouns. The two functions
 * do not call each other; the caller decides from the first whether it needs the second.
 */
#include "l10n/russian_counts.h"

#include <QHash>
#include <QRegularExpression>

namespace {

const QString kCountAndSpace = QStringLiteral("{count} ");

// The counted nouns of the interface: genitive plural to genitive singular.
const QHash<QString, QString>& fewForms() {
    // Words are looked up exactly as written here, so a noun that is missing, capitalised or in
    // another case stays unchanged in the form for a few.
    static const QHash<QString, QString> forms{
        {QStringLiteral("групп"), QStringLiteral("группы")},
        {QStringLiteral("доменов"), QStringLiteral("домена")},
        {QStringLiteral("копий"), QStringLiteral("копии")},
        {QStringLiteral("областей"), QStringLiteral("области")},
        {QStringLiteral("обновлений"), QStringLiteral("обновления")},
        {QStringLiteral("объектов"), QStringLiteral("объекта")},
        {QStringLiteral("ошибок"), QStringLiteral("ошибки")},
        {QStringLiteral("хранилищ"), QStringLiteral("хранилища")},
        {QStringLiteral("приложений"), QStringLiteral("приложения")},
        {QStringLiteral("категорий"), QStringLiteral("категории")},
        {QStringLiteral("следов"), QStringLiteral("следа")},
        {QStringLiteral("томов"), QStringLiteral("тома")},
        {QStringLiteral("устройств"), QStringLiteral("устройства")},
        {QStringLiteral("файлов"), QStringLiteral("файла")},
        {QStringLiteral("элементов"), QStringLiteral("элемента")},
        {QStringLiteral("циклов"), QStringLiteral("цикла")},
        {QStringLiteral("записей"), QStringLiteral("записи")},
        {QStringLiteral("сайтов"), QStringLiteral("сайта")},
        {QStringLiteral("профилей"), QStringLiteral("профиля")},
        {QStringLiteral("расширений"), QStringLiteral("расширения")},
        {QStringLiteral("программ"), QStringLiteral("программы")},
        {QStringLiteral("дубликатов"), QStringLiteral("дубликата")},
        {QStringLiteral("папок"), QStringLiteral("папки")},
    };
    return forms;
}

}  // namespace

RussianCountForm russianCountForm(qint64 count) {
    // The remainders keep the sign of the count, so a negative count meets none of the tests below
    // and ends as Many.
    const qint64 lastTwo = count % 100;
    const qint64 last = count % 10;
    // Tested before the last digit, which alone would mislead: 112 gives lastTwo 12 and so Many,
    // while 122 goes on to Few.
    if (lastTwo >= 11 && lastTwo <= 14) return RussianCountForm::Many;
    if (last == 1) return RussianCountForm::One;
    if (last >= 2 && last <= 4) return RussianCountForm::Few;
    return RussianCountForm::Many;
}

QString russianFewForm(const QString& many) {
    const qsizetype start = many.indexOf(kCountAndSpace);
    if (start < 0 || many.contains(QStringLiteral("из ") + kCountAndSpace)) return many;
    // The words of the count's own phrase, up to the first sign that ends it.
    static const QRegularExpression kPhraseEnd(QStringLiteral("[(·.,+:;{]"));
    const qsizetype phraseStart = start + kCountAndSpace.size();
    qsizetype phraseEnd = many.indexOf(kPhraseEnd, phraseStart);
    if (phraseEnd < 0) phraseEnd = many.size();
    // In "{count} файлов ({size})" the phrase is "файлов " and splits into "файлов" and an empty
    // word; joining them again gives back the space before the bracket.
    QStringList words = many.mid(phraseStart, phraseEnd - phraseStart).split(QLatin1Char(' '));
    for (QString& word : words) word = fewForms().value(word, word);
    return many.left(phraseStart) + words.join(QLatin1Char(' ')) + many.mid(phraseEnd);
}

/*
 * Follows a sentence from its Russian template to the text shown in a language. The template is
 * translated with its placeholders still in it, then its values, phrases and byte size are filled
 * in; source() gives the Russian text and in() a translation. Counted sentences also choose a word
 * form by number. The last two tests walk the compiled-in tables to check that forms and templates
 * are found there.
 */
#include "l10n/sentence_template.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "l10n/russian_count_forms.h"
#include "l10n/translation_tables.h"
#include "qt_printers.h"

namespace {

// The third member holds phrases that are translated themselves: "сутки" becomes "24 hours" in
// English and "24 Stunden" in German, while the sentence is looked up with {period} still in
// place.
const SentenceTemplate kQuietPeriod{QStringLiteral("За {period} проблем не найдено"),
                                    {},
                                    {{QStringLiteral("{period}"), QStringLiteral("сутки")}}};

TEST(SentenceTemplate, TranslatedWholeThenFilled) {
    EXPECT_EQ(kQuietPeriod.source(), "За сутки проблем не найдено");
    EXPECT_EQ(kQuietPeriod.in("English"), "No problems found over 24 hours");
    EXPECT_EQ(kQuietPeriod.in("Deutsch"), "Keine Probleme gefunden · Zeitraum: 24 Stunden");
}

TEST(SentenceTemplate, ValuesStayAsTheyAreAndTheSizeFollowsTheLanguage) {
    // A value in the second member goes in untouched, so "4321" gets neither a translation nor
    // digit grouping.
    const SentenceTemplate hours{
        QStringLiteral("{value} ч"), {{QStringLiteral("{value}"), QStringLiteral("4321")}}, {}};
    EXPECT_EQ(hours.source(), "4321 ч");
    EXPECT_EQ(hours.in("English"), "4321 h");
    // 1610612736 is 1.5 × 1024³ bytes, so {size} reads "1,50 ГБ" in Russian and "1.50 GB" in
    // English: unit and decimal sign both follow the language.
    const SentenceTemplate size{QStringLiteral("{size}"), {}, {}, 1610612736};
    EXPECT_EQ(size.source(), "1,50 ГБ");
    EXPECT_EQ(size.in("English"), "1.50 GB");
    // plain() marks text as finished, so it stays Russian even when English is asked for.
    EXPECT_EQ(SentenceTemplate::plain(QStringLiteral("Отчёт 2")).in("English"), "Отчёт 2");
}

TEST(SentenceTemplate, TheSingularIsShownForOne) {
    // The last member is the Russian singular, which source() uses because the count is 1; the
    // rounded style turns 2048 bytes into "2 КБ" without decimals.
    const SentenceTemplate oneCopy{QStringLiteral("{count} копий ({size}) перемещено в Корзину."),
                                   {{QStringLiteral("{count}"), QStringLiteral("1")}},
                                   {},
                                   2048,
                                   ByteStyle::Rounded,
                                   QStringLiteral("{count} копия ({size}) перемещена в Корзину.")};
    EXPECT_EQ(oneCopy.in("English"), "1 copy (2 KB) moved to the Trash.");
    EXPECT_EQ(oneCopy.in("Deutsch"), "1 Kopie (2 KB) in den Papierkorb verschoben.");
    EXPECT_EQ(oneCopy.source(), "1 копия (2 КБ) перемещена в Корзину.");
}

TEST(SentenceTemplate, RussianCountsTakeTheFormOfTheirLastDigits) {
    // The last two digits decide for 11, 12 and 14: 111 ends in 11 and is Many, though 101 and 21
    // end in 1 and are One. The sign is ignored, so -3 counts as 3 and is Few.
    const struct {
        qint64 count;
        RussianCount form;
    } cases[] = {
        {0, RussianCount::Many},   {1, RussianCount::One},   {2, RussianCount::Few},
        {4, RussianCount::Few},    {5, RussianCount::Many},  {11, RussianCount::Many},
        {12, RussianCount::Many},  {14, RussianCount::Many}, {21, RussianCount::One},
        {22, RussianCount::Few},   {25, RussianCount::Many}, {101, RussianCount::One},
        {111, RussianCount::Many}, {-3, RussianCount::Few},
    };
    for (const auto& [count, form] : cases) EXPECT_EQ(russianCountOf(count), form) << count;
}

// Russian shows the form for one, a few or many by the count's last digits;
// translations show their singular for exactly one.
TEST(SentenceTemplate, CountedSentencesAgreeWithTheirCount) {
    const struct {
        qint64 count;
        const char* russian;
        const char* english;
    } cases[] = {
        {1, "1 файл (2 КБ) перемещён в Корзину.", "1 file (2 KB) moved to the Trash."},
        {2, "2 файла (2 КБ) перемещено в Корзину.", "2 files (2 KB) moved to the Trash."},
        {5, "5 файлов (2 КБ) перемещено в Корзину.", "5 files (2 KB) moved to the Trash."},
        {12, "12 файлов (2 КБ) перемещено в Корзину.", "12 files (2 KB) moved to the Trash."},
        {21, "21 файл (2 КБ) перемещён в Корзину.", "21 files (2 KB) moved to the Trash."},
        {22, "22 файла (2 КБ) перемещено в Корзину.", "22 files (2 KB) moved to the Trash."},
    };
    for (const auto& [count, russian, english] : cases) {
        // 21 tells the two rules apart: Russian takes the singular "21 файл", English the plural
        // "21 files". The form for a few is not passed in, since it is found by the first text,
        // the form for many.
        SentenceTemplate sentence =
            SentenceTemplate::counted(QStringLiteral("{count} файлов ({size}) перемещено в Корзину."),
                                      QStringLiteral("{count} файл ({size}) перемещён в Корзину."), count);
        // counted() takes no size, so it has to be set before the sentence is filled.
        sentence.sizeBytes = 2048;
        EXPECT_EQ(sentence.source(), russian) << count;
        EXPECT_EQ(sentence.in("English"), english) << count;
    }
}

TEST(SentenceTemplate, TextsWhoseWordsDoNotChangeKeepThemForEveryCount) {
    for (const qint64 count : {1, 2, 5, 21}) {
        const SentenceTemplate seconds =
            SentenceTemplate::counted(QStringLiteral("{count} сек."), QString(), count);
        EXPECT_EQ(seconds.source(), QString::number(count) + QStringLiteral(" сек."));
        EXPECT_EQ(seconds.in("English"), QString::number(count) + QStringLiteral(" sec."));
    }
}

// A form for a few is found by the key it stands beside, and fills the same placeholders.
TEST(SentenceTemplate, EveryRussianFormForAFewBelongsToAKey) {
    const TranslationTable* english = TranslationTables::compiledIn().table(QStringLiteral("English"));
    ASSERT_NE(english, nullptr);
    static const QRegularExpression placeholder(QStringLiteral(R"(\{\w+\})"));
    // Keeps order and repeats, so a form for a few must name the same placeholders in the same
    // order as its key.
    const auto placeholdersOf = [](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
            found.append(match.captured());
        return found;
    };
    for (const auto& [many, few] : russianFewForms().asKeyValueRange()) {
        EXPECT_TRUE(english->bySource.contains(many)) << many.toStdString();
        EXPECT_NE(few, many) << many.toStdString();
        EXPECT_EQ(placeholdersOf(few), placeholdersOf(many)) << many.toStdString();
    }
}

// A placeholder's name must never read as an English text of the tables:
// it would be taken back to Russian and the template would no longer be found.
TEST(SentenceTemplate, EveryTemplateOfTheTablesIsFoundWhole) {
    const TranslationTable* english = TranslationTables::compiledIn().table(QStringLiteral("English"));
    ASSERT_NE(english, nullptr);
    for (const auto& [source, translation] : english->entries) {
        if (!source.contains(QLatin1Char('{'))) continue;
        EXPECT_EQ(Translator::compiledIn().translate(QStringLiteral("English"), source), translation)
            << source.toStdString();
    }
}

}  // namespace

#include "l10n/sentence_template.h"

#include <gtest/gtest.h>

#include "l10n/translation_tables.h"
#include "qt_printers.h"

namespace {

const SentenceTemplate kQuietPeriod{QStringLiteral("За {period} проблем не найдено"),
                                    {},
                                    {{QStringLiteral("{period}"), QStringLiteral("сутки")}}};

TEST(SentenceTemplate, TranslatedWholeThenFilled) {
    EXPECT_EQ(kQuietPeriod.source(), "За сутки проблем не найдено");
    EXPECT_EQ(kQuietPeriod.in("English"), "No problems found over 24 hours");
    EXPECT_EQ(kQuietPeriod.in("Deutsch"), "Keine Probleme gefunden · Zeitraum: 24 Stunden");
}

TEST(SentenceTemplate, ValuesStayAsTheyAreAndTheSizeFollowsTheLanguage) {
    const SentenceTemplate hours{
        QStringLiteral("{value} ч"), {{QStringLiteral("{value}"), QStringLiteral("4321")}}, {}};
    EXPECT_EQ(hours.source(), "4321 ч");
    EXPECT_EQ(hours.in("English"), "4321 h");
    const SentenceTemplate size{QStringLiteral("{size}"), {}, {}, 1610612736};
    EXPECT_EQ(size.source(), "1,50 ГБ");
    EXPECT_EQ(size.in("English"), "1.50 GB");
    EXPECT_EQ(SentenceTemplate::plain(QStringLiteral("Отчёт 2")).in("English"), "Отчёт 2");
}

TEST(SentenceTemplate, TheSingularIsShownForOne) {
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

// Russian takes its one, few and many forms by the count's last digits; the
// translations take their singular for one alone.
TEST(SentenceTemplate, RussianCountsTakeTheirThreeForms) {
    const struct {
        qint64 count;
        const char* russian;
        const char* english;
    } cases[] = {
        {0, "0 файлов (1 КБ) удалено навсегда.", "0 files (1 KB) deleted permanently."},
        {1, "1 файл (1 КБ) удалён навсегда.", "1 file (1 KB) deleted permanently."},
        {2, "2 файла (1 КБ) удалено навсегда.", "2 files (1 KB) deleted permanently."},
        {5, "5 файлов (1 КБ) удалено навсегда.", "5 files (1 KB) deleted permanently."},
        {11, "11 файлов (1 КБ) удалено навсегда.", "11 files (1 KB) deleted permanently."},
        {12, "12 файлов (1 КБ) удалено навсегда.", "12 files (1 KB) deleted permanently."},
        {21, "21 файл (1 КБ) удалён навсегда.", "21 files (1 KB) deleted permanently."},
        {24, "24 файла (1 КБ) удалено навсегда.", "24 files (1 KB) deleted permanently."},
    };
    for (const auto& [count, russian, english] : cases) {
        SentenceTemplate sentence =
            SentenceTemplate::counted(QStringLiteral("{count} файлов ({size}) удалено навсегда."),
                                      QStringLiteral("{count} файл ({size}) удалён навсегда."), count);
        sentence.sizeBytes = 1024;
        EXPECT_EQ(sentence.source(), QString::fromUtf8(russian));
        EXPECT_EQ(sentence.in("English"), QString::fromUtf8(english));
    }
    // After "из" the count keeps the genitive: "из 3 категорий", "из 21 категории".
    EXPECT_EQ(
        SentenceTemplate::counted("{done} из {count} категорий", "{done} из {count} категории", 3).source(),
        "{done} из 3 категорий");
    EXPECT_EQ(
        SentenceTemplate::counted("{done} из {count} категорий", "{done} из {count} категории", 21).source(),
        "{done} из 21 категории");
    // An adjective before the noun keeps its genitive plural.
    EXPECT_EQ(SentenceTemplate::counted("Найдено {count} безопасных элементов на {size}.",
                                        "Найден {count} безопасный элемент на {size}.", 3)
                  .source(),
              "Найдено 3 безопасных элемента на {size}.");
    // A count that is not a number ("300+") takes the many form.
    SentenceTemplate many = SentenceTemplate::counted("{count} объектов", "{count} объект", 301);
    many.values.first().second += u'+';
    EXPECT_EQ(many.source(), "301+ объектов");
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

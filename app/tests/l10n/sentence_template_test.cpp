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

TEST(SentenceTemplate, TheSingularIsShownForOneInTranslationsOnly) {
    const SentenceTemplate oneCopy{QStringLiteral("{count} копий ({size}) перемещено в Корзину."),
                                   {{QStringLiteral("{count}"), QStringLiteral("1")}},
                                   {},
                                   2048,
                                   ByteStyle::Rounded,
                                   QStringLiteral("{count} копия ({size}) перемещена в Корзину.")};
    EXPECT_EQ(oneCopy.in("English"), "1 copy (2 KB) moved to the Trash.");
    EXPECT_EQ(oneCopy.in("Deutsch"), "1 Kopie (2 KB) in den Papierkorb verschoben.");
    EXPECT_EQ(oneCopy.source(), "1 копий (2 КБ) перемещено в Корзину.");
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

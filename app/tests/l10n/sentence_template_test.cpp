#include "l10n/sentence_template.h"

#include <gtest/gtest.h>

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

}  // namespace

/*
 * Checks that dates and times take the form of the reader's language, both when a language is
 * named and inside a composed text. A composed text holds the date as a value and writes it only
 * when asked, so one object can give different forms.
 */
#include "l10n/format_date.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "l10n/app_locale_scope.h"
#include "qt_printers.h"
#include "ui/components/composed_text.h"

namespace {

// A moment given in local time, as the pages show it.
const QDateTime kAfternoon(QDate(2026, 12, 7), QTime(14, 5));

TEST(FormatDate, EachLanguageWritesItsOwnDateForm) {
    // Day 7 and month 12 differ, so a swapped order would show, and 14:05 tells the 12-hour clock
    // from the 24-hour one. An unknown language gets the Russian form.
    const struct {
        const char* language;
        const char* date;
        const char* dateAndTime;
    } cases[] = {
        {"Русский", "07.12.2026", "07.12.2026 14:05"}, {"English", "Dec 7, 2026", "Dec 7, 2026, 2:05 PM"},
        {"Deutsch", "07.12.2026", "07.12.2026 14:05"}, {"Français", "07/12/2026", "07/12/2026 14:05"},
        {"Polski", "07.12.2026", "07.12.2026 14:05"},  {"日本語", "2026/12/07", "2026/12/07 14:05"},
        {"Klingon", "07.12.2026", "07.12.2026 14:05"},
    };
    for (const auto& [language, date, dateAndTime] : cases) {
        SCOPED_TRACE(language);
        EXPECT_EQ(formatDate(kAfternoon, QString::fromUtf8(language)), QString::fromUtf8(date));
        EXPECT_EQ(formatDateTime(kAfternoon, QString::fromUtf8(language)), QString::fromUtf8(dateAndTime));
    }
}

TEST(FormatDate, AComposedDateFollowsTheLanguageItIsShownIn) {
    QWidget window;
    auto* scope = new AppLocaleScope(&window, QStringLiteral("English"));
    const ComposedText text = ComposedText(QStringLiteral("Изменён: ")).addDate(kAfternoon);
    // The source stays Russian even though an English window exists; only shownIn looks at the
    // scope, and it translates the words and the date.
    EXPECT_EQ(text.source(), "Изменён: 07.12.2026");
    EXPECT_EQ(text.shownIn(&window), "Modified: Dec 7, 2026");
    scope->setLanguage(QStringLiteral("Français"));
    EXPECT_EQ(ComposedText().addDateTime(kAfternoon).shownIn(&window), "07/12/2026 14:05");
}

}  // namespace

/*
 * Pins down how arguments arriving over the channel are cleaned before use: labels, a system
 * suggestion and a Trash suggestion. Raw QVariant values go in, some of the wrong type or too
 * long, and the cleaned struct or map is compared whole. Lengths are counted in characters as a
 * reader sees them, so the helpers build texts whose code units outnumber their characters.
 */
#include "channel_argument_cleaning.h"

#include <gtest/gtest.h>

#include <vector>

#include "grapheme_text.h"
#include "qt_printers.h"

namespace {

// "é" as a letter and its combining accent: two code units, one character.
QString decomposedE(qsizetype count) { return QString::fromUtf16(u"e\u0301").repeated(count); }
// A flag: two regional indicators, four code units, one character.
QString flags(qsizetype count) { return QString::fromUtf16(u"\U0001F1F7\U0001F1FA").repeated(count); }

QVariant labelsArgument(const QVariantMap& labels) { return QVariantMap{{"labels", labels}}; }

TEST(GraphemeText, CountsAndCutsWholeCharacters) {
    EXPECT_EQ(graphemeCount(decomposedE(3)), 3);
    // Two flags and two letters are ten code units but four characters.
    EXPECT_EQ(graphemeCount(flags(2) + "ab"), 4);
    EXPECT_EQ(firstGraphemes(flags(3), 2), flags(2));
    EXPECT_EQ(firstGraphemes("ab", 5), "ab");
}

struct LabelCase {
    const char* name;
    QString key;
    QVariant value;
    // With nullopt the label is dropped, which leaves the map empty because each case holds one
    // label.
    std::optional<QString> kept;
};

TEST(MonitorStringsCleaning, KeepsShortOneLineTextsUnderShortKeys) {
    // Over the limit of 240 characters for a text or 64 for a key, a label is dropped, not cut. A
    // line feed turns into a space before trimming, so "  \n " ends up empty and is dropped too.
    const std::vector<LabelCase> cases = {
        {"240 characters", "a", QString(240, u'x'), QString(240, u'x')},
        {"241 characters", "a", QString(241, u'x'), std::nullopt},
        {"240 accented letters in 480 code units", "a", decomposedE(240), decomposedE(240)},
        {"241 accented letters", "a", decomposedE(241), std::nullopt},
        {"key of 64 characters", QString(64, u'k'), "text", QString("text")},
        {"key of 65 characters", QString(65, u'k'), "text", std::nullopt},
        {"key of 64 flags", flags(64), "text", QString("text")},
        {"line feed between words", "a", "Очистить\nсейчас", QString("Очистить сейчас")},
        {"spaces and a line feed only", "a", "  \n ", std::nullopt},
        {"trimmed at both ends", "a", "\t Корзина \r\n", QString("Корзина")},
        {"a number", "a", qint64{5}, std::nullopt},
        {"empty", "a", "", std::nullopt},
    };
    for (const LabelCase& test : cases) {
        SCOPED_TRACE(test.name);
        const MonitorStrings cleaned = cleanedMonitorStrings(labelsArgument({{test.key, test.value}}));
        if (test.kept) {
            EXPECT_EQ(cleaned, (MonitorStrings{{test.key, *test.kept}}));
        } else {
            EXPECT_TRUE(cleaned.isEmpty());
        }
    }
}

TEST(MonitorStringsCleaning, AnythingButALabelsMapGivesAnEmptyMap) {
    EXPECT_TRUE(cleanedMonitorStrings(QVariant()).isEmpty());
    EXPECT_TRUE(cleanedMonitorStrings(QVariantMap{{"labels", "text"}}).isEmpty());
    EXPECT_TRUE(cleanedMonitorStrings(QVariantMap{{"other", QVariantMap{{"a", "b"}}}}).isEmpty());
    EXPECT_TRUE(cleanedMonitorStrings(QVariantList{QVariantMap{{"a", "b"}}}).isEmpty());
}

TEST(SystemSuggestionCleaning, CutsTrimsAndFallsBackToTheLabels) {
    const MonitorStrings none;
    // Unlike labels, these texts are cut to 220 characters: 221 flags lose one whole flag, not a
    // single code unit.
    const SystemSuggestion cut = cleanedSystemSuggestion(
        QVariantMap{{"title", QString(300, u'T')}, {"message", flags(221)}, {"action", "cleanup"}}, none);
    EXPECT_EQ(cut, (SystemSuggestion{QString(220, u'T'), flags(220), "cleanup"}));

    // Action names are case-sensitive, so "Cleanup" becomes "main".
    const SystemSuggestion blank =
        cleanedSystemSuggestion(QVariantMap{{"title", " \t "}, {"message", 7}, {"action", "Cleanup"}}, none);
    EXPECT_EQ(blank,
              (SystemSuggestion{"Рекомендация Kalvor", "Откройте Kalvor Ravirov для подробностей.", "main"}));

    // Only spaces and tabs are trimmed; a line feed inside becomes a space first.
    const SystemSuggestion lines =
        cleanedSystemSuggestion(QVariantMap{{"title", "\tМало\nместа \r"}, {"message", "\n Диск \n"}}, none);
    EXPECT_EQ(lines, (SystemSuggestion{"Мало места \r", "Диск", "main"}));

    const MonitorStrings pushed{{"suggestion_title", "Tip"}, {"suggestion_message", "Open the app."}};
    EXPECT_EQ(cleanedSystemSuggestion(QVariant("not a map"), pushed),
              (SystemSuggestion{"Tip", "Open the app.", "main"}));
}

TEST(TrashSuggestionCleaning, NegativeOrUnreadableCountsAreZero) {
    EXPECT_EQ(cleanedTrashSuggestion(QVariantMap{{"added_bytes", qint64{-5}}, {"trash_bytes", "2147483648"}}),
              (TrashSuggestion{0, 0}));
    // Fractions are cut off, and 2147483648 is one more than a 32-bit int holds. Above, the same
    // number as text counts as unreadable.
    EXPECT_EQ(cleanedTrashSuggestion(QVariantMap{{"added_bytes", 10.9}, {"trash_bytes", qint64{2147483648}}}),
              (TrashSuggestion{10, 2147483648}));
    EXPECT_EQ(cleanedTrashSuggestion(QVariant()), (TrashSuggestion{0, 0}));
}

}  // namespace

#include "domain/journal/journal_details.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

using namespace journal_detail;

// What the App writes, read back: the same sentence, with what each placeholder
// held sorted into values (shown as they are) and words (translated).
TEST(JournalDetails, WrittenTextsReadBackIntoTheirSentence) {
    const struct {
        QString sentence;
        PlaceholderValues values;
        PlaceholderValues words;
        const char* stored;
    } cases[] = {
        {kVolumes, {{"{count}", "12"}}, {{"{source}", "core"}}, "12 томов · core"},
        {kPlanObjects, {{"{count}", "3"}, {"{digest}", "1a2b3c4d"}}, {}, "3 объектов · 1a2b3c4d"},
        {kMovedObjects, {{"{count}", "3"}, {"{size}", "1.5 ГБ"}}, {}, "3 объектов · 1.5 ГБ"},
        {kPreviewObjects, {{"{count}", "3"}}, {{"{source}", "core"}}, "3 объектов · core"},
        {kStorageMap, {{"{areas}", "4"}, {"{count}", "250"}}, {}, "4 областей · 250 объектов"},
        {kCleanupExecution,
         {{"{moved}", "3"}, {"{size}", "1,50 ГБ"}, {"{skipped}", "1"}, {"{failed}", "0"}},
         {},
         "3 перемещено · 1,50 ГБ; 1 пропущено; 0 ошибок"},
        {kTrashEmptied, {{"{size}", "12.0 МБ"}, {"{remaining}", "0 Б"}}, {}, "Удалено 12.0 МБ; осталось 0 Б"},
        {kUninstallRemoved,
         {{"{name}", "Заметки · 2"}, {"{count}", "5"}, {"{size}", "3 КБ"}},
         {},
         "Заметки · 2 · удалено 5 · 3 КБ"},
        {kToolFinished,
         {{"{code}", "-1"}},
         {{"{title}", "Проверка диска macOS"}, {"{state}", "завершено"}},
         "Проверка диска macOS · завершено · код завершения: -1"},
        {kDiskHistoryDamaged,
         {{"{path}", "/Users/anna/history.damaged"}},
         {},
         "История дисков повреждена и сохранена отдельно: /Users/anna/history.damaged"},
    };
    for (const auto& [sentence, values, words, stored] : cases) {
        SCOPED_TRACE(stored);
        PlaceholderValues written = values;
        written.append(words);
        EXPECT_EQ(journalDetail(sentence, written), QString::fromUtf8(stored));
        const std::optional<SentenceTemplate> read = journalDetailSentence(QString::fromUtf8(stored));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, sentence);
        EXPECT_EQ(read->values, values);
        EXPECT_EQ(read->words, words);
        EXPECT_EQ(read->source(), QString::fromUtf8(stored));
    }
}

TEST(JournalDetails, TextsWrittenFromNoSentenceAreNotRead) {
    for (const char* stored : {"Автозагрузка включена", "core: 12 groups, 1.4 GB", "12 томов",
                               "x томов · core", "12 томов · core · ещё", ""}) {
        EXPECT_FALSE(journalDetailSentence(QString::fromUtf8(stored)).has_value()) << stored;
    }
}

}  // namespace

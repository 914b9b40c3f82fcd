/*
 * Checks that journal details survive a round trip: a sentence template filled by journalDetail
 * gives the stored text, and journalDetailSentences finds the template and its placeholder
 * contents again. The text is stored with one fixed Russian word form, and source() on the result
 * gives the form that suits the count. Texts with several counts come back as a list of pieces
 * that join up to the full text, and texts that match no template give an empty list.
 */
#include "domain/journal/journal_details.h"

#include <gtest/gtest.h>

#include "domain/cleanup/cleanup_execution_result.h"
#include "qt_printers.h"

namespace {

using namespace journal_detail;

// What the App writes, read back: the same sentence, with what each placeholder
// held sorted into values (shown as they are) and words (translated), shown in
// Russian in the form for its count.
TEST(JournalDetails, WrittenTextsReadBackIntoTheirSentence) {
    // Stored and shown differ only where the count asks for another form: "3 объектов" becomes "3
    // объекта", while "12 томов" stays. The name "Заметки · 2" contains the separator and a number
    // of its own, and must still be read as one name, with 5 as the count.
    const struct {
        QString sentence;
        PlaceholderValues values;
        PlaceholderValues words;
        const char* stored;
        const char* shown;
    } cases[] = {
        {kVolumes, {{"{count}", "12"}}, {{"{source}", "core"}}, "12 томов · core", "12 томов · core"},
        {kPlanObjects,
         {{"{count}", "3"}, {"{digest}", "1a2b3c4d"}},
         {},
         "3 объектов · 1a2b3c4d",
         "3 объекта · 1a2b3c4d"},
        {kMovedObjects,
         {{"{count}", "3"}, {"{size}", "1.5 ГБ"}},
         {},
         "3 объектов · 1.5 ГБ",
         "3 объекта · 1.5 ГБ"},
        {kPreviewObjects,
         {{"{count}", "3"}},
         {{"{source}", "core"}},
         "3 объектов · core",
         "3 объекта · core"},
        {kTrashEmptied,
         {{"{size}", "12.0 МБ"}, {"{remaining}", "0 Б"}},
         {},
         "Удалено 12.0 МБ; осталось 0 Б",
         "Удалено 12.0 МБ; осталось 0 Б"},
        {kUninstallRemoved,
         {{"{name}", "Заметки · 2"}, {"{count}", "5"}, {"{size}", "3 КБ"}},
         {},
         "Заметки · 2 · удалено 5 · 3 КБ",
         "Заметки · 2 · удалено 5 · 3 КБ"},
        {kToolFinished,
         {{"{code}", "-1"}},
         {{"{title}", "Проверка диска macOS"}, {"{state}", "завершено"}},
         "Проверка диска macOS · завершено · код завершения: -1",
         "Проверка диска macOS · завершено · код завершения: -1"},
        {kDiskHistoryDamaged,
         {{"{path}", "/Users/anna/history.damaged"}},
         {},
         "История дисков повреждена и сохранена отдельно: /Users/anna/history.damaged",
         "История дисков повреждена и сохранена отдельно: /Users/anna/history.damaged"},
    };
    for (const auto& [sentence, values, words, stored, shown] : cases) {
        SCOPED_TRACE(stored);
        // The writer takes all placeholders in one list; telling values from words is left to the
        // reader, which the two comparisons below check separately.
        PlaceholderValues written = values;
        written.append(words);
        EXPECT_EQ(journalDetail(sentence, written), QString::fromUtf8(stored));
        const QList<SentenceTemplate> sentences = journalDetailSentences(QString::fromUtf8(stored));
        // Must stop the test on failure, as first() on an empty list is not allowed.
        ASSERT_EQ(sentences.size(), 1);
        const SentenceTemplate& read = sentences.first();
        EXPECT_EQ(read.text, sentence);
        EXPECT_EQ(read.values, values);
        EXPECT_EQ(read.words, words);
        EXPECT_EQ(read.source(), QString::fromUtf8(shown));
    }
}

TEST(JournalDetails, TextsWrittenFromNoSentenceAreNotRead) {
    // The later texts come close to the volumes sentence: one lacks the source, one has a letter
    // for the count, one has a part too many. A near match is refused whole, not read in part.
    for (const char* stored : {"Автозагрузка включена", "core: 12 groups, 1.4 GB", "12 томов",
                               "x томов · core", "12 томов · core · ещё", ""}) {
        EXPECT_TRUE(journalDetailSentences(QString::fromUtf8(stored)).isEmpty()) << stored;
    }
}

// Texts holding several counts are joined from counted sentences: read back
// piece by piece, the separators kept as they are.
TEST(JournalDetails, JoinedTextsReadBackPieceByPiece) {
    // The third count is not set here and is written as 0.
    CleanupExecutionResult cleanup;
    cleanup.moved = 3;
    cleanup.movedSize = QStringLiteral("1,50 ГБ");
    cleanup.skipped = 1;
    // Each "{value}" is a piece of text between counted sentences, carried through unchanged. Only
    // the counted pieces change form: "1 пропущено" is shown as "1 пропущен", while "0 ошибок"
    // keeps its form.
    const struct {
        QString written;
        QStringList sentences;
        const char* stored;
        const char* shown;
    } cases[] = {
        {cleanup.journalDetails(),
         {kCleanupMoved, "{value}", kCleanupSkipped, "{value}", kCleanupFailed},
         "3 перемещено · 1,50 ГБ; 1 пропущено; 0 ошибок",
         "3 перемещено · 1,50 ГБ; 1 пропущен; 0 ошибок"},
        {journalDetail(kStorageAreas, {{"{count}", "4"}}) + kStorageMapSeparator +
             journalDetail(kObjects, {{"{count}", "250"}}),
         {kStorageAreas, "{value}", kObjects},
         "4 областей · 250 объектов",
         "4 области · 250 объектов"},
    };
    for (const auto& [written, sentences, stored, shown] : cases) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(written, QString::fromUtf8(stored));
        QStringList read;
        QString source;
        for (const SentenceTemplate& sentence : journalDetailSentences(written)) {
            read.append(sentence.text);
            // Joined with nothing in between, because the separators are already pieces of the
            // list.
            source += sentence.source();
        }
        EXPECT_EQ(read, sentences);
        EXPECT_EQ(source, QString::fromUtf8(shown));
    }
    // With the last count missing, even the two counts that could be read are given up, and the
    // result is empty.
    EXPECT_TRUE(journalDetailSentences(QStringLiteral("3 перемещено · 1 МБ; 1 пропущено")).isEmpty());
}

}  // namespace

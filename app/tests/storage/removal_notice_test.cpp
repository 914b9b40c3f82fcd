/*
 * Checks the sentences shown after files or duplicate copies are removed. A notice is built from a
 * count, a byte total and the way of removal, then filled in and read in a given language. The
 * table pairs such notices with their exact text, so a changed translation, plural rule or size
 * format shows up here.
 */
#include "domain/storage/removal_notice.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// A translation tells one file from many; Russian tells one, a few and many
// by the count's last digits.
TEST(RemovalNotice, NoticesAgreeWithTheirCount) {
    const auto moved = [](qint64 count, qint64 bytes) { return filesRemovalNotice(count, bytes, false); };
    // Sizes go by 1024, so 1536 bytes read as 1.5 KB. In Russian 21 takes the singular noun and
    // verb like 1, and 22 the form for a few like 3; English uses the plural for 0.
    const struct {
        RemovalNotice notice;
        const char* language;
        const char* shown;
    } cases[] = {
        {moved(1, 100), "English", "1 file (100 B) moved to the Trash."},
        {moved(2, 1536), "English", "2 files (1.5 KB) moved to the Trash."},
        {moved(0, 0), "English", "0 files (0 B) moved to the Trash."},
        {moved(1, 100), "Deutsch", "1 Datei (100 B) in den Papierkorb verschoben."},
        {moved(1, 100), "Русский", "1 файл (100 Б) перемещён в Корзину."},
        {moved(3, 300), "Русский", "3 файла (300 Б) перемещено в Корзину."},
        {moved(5, 500), "Русский", "5 файлов (500 Б) перемещено в Корзину."},
        {moved(21, 1536), "Русский", "21 файл (1.5 КБ) перемещён в Корзину."},
        {filesRemovalNotice(1, 100, true), "English", "1 file (100 B) deleted permanently."},
        {copiesRemovalNotice(DuplicateRemovalMode::secure, 1, 100), "English",
         "1 copy (100 B) overwritten and deleted."},
        {copiesRemovalNotice(DuplicateRemovalMode::permanent, 3, 100), "English",
         "3 copies (100 B) deleted irreversibly."},
        {copiesRemovalNotice(DuplicateRemovalMode::trash, 1, 100), "Русский",
         "1 копия (100 Б) перемещена в Корзину."},
        {copiesRemovalNotice(DuplicateRemovalMode::permanent, 22, 100), "Русский",
         "22 копии (100 Б) удалено безвозвратно."},
    };
    for (const auto& [notice, language, shown] : cases) {
        EXPECT_EQ(notice.filled().in(QString::fromUtf8(language)), QString::fromUtf8(shown))
            << notice.count << ' ' << language;
    }
    // The source text is the Russian sentence, already in the form its count needs.
    EXPECT_EQ(moved(1, 100).source(), QString("1 файл (100 Б) перемещён в Корзину."));
}

}  // namespace

/*
 * Checks how stored journal entries turn into what the reader sees: labels for operations, labels
 * and colours for statuses, details in a chosen language, and the filters that pick entries.
 * Details written by the App are recognised as whole sentences and translated with the word form
 * for their count. Other details get only smaller replacements, such as module words, units and
 * decimal marks. Names, paths and digests must pass through unchanged.
 */
#include "ui/pages/journal/journal_labels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "qt_printers.h"

namespace {

// The expected colours are spelled out here, so a change of the status colours has to be made in
// this test as well. Amber is also what a status without a label gets.
const QColor green(0x25, 0xC7, 0x7A);
const QColor blue(0x25, 0x8F, 0xFF);
const QColor amber(0xFF, 0xB2, 0x3D);

// The timestamp and details stay empty, as the filter cases differ only in operation and status.
ActivityLogEntry entry(const QString& operation, const QString& status) {
    return ActivityLogEntry{ActivityTimestamp{}, operation, status, QString()};
}

TEST(JournalLabels, OperationLabels) {
    // Known operations are found whatever their letter case. Unknown ones keep their text with
    // underscores turned into spaces, and a "system_tool:" prefix is dropped:
    // "system_tool:Custom_Tool_" loses the prefix and the trailing underscore and becomes "Custom
    // Tool".
    const struct {
        const char* operation;
        const char* label;
    } cases[] = {
        {"system_tool:read_smart", "Чтение показателей SMART"},
        {"System_Tool:Read_SMART", "Чтение показателей SMART"},
        {"scan:user_temp", "Проверка временных файлов"},
        {"verify macos volume", "Проверка диска macOS"},
        {"disks", "Проверка дисков"},
        {"install_monitor:baseline", "install monitor:baseline"},
        {"trash:empty", "trash:empty"},
        {"backups:cleanup:plan", "backups:cleanup:plan"},
        {"system_tool:Custom_Tool_", "Custom Tool"},
    };
    for (const auto& [operation, label] : cases) {
        EXPECT_EQ(journalOperationLabel(QString::fromUtf8(operation)), QString::fromUtf8(label)) << operation;
    }
}

TEST(JournalLabels, StatusLabelsAndColours) {
    // Label and colour are chosen separately: "dry_read" shares its label with "dry_run" but is
    // blue. Unlike operations, statuses are case-sensitive, so "Validated" counts as unknown and
    // shows its own text in amber.
    const struct {
        const char* status;
        const char* label;
        QColor colour;
    } cases[] = {
        {"validated", "Проверено", green},  {"fixture", "Резервный план", amber},
        {"dry_run", "Предпросмотр", amber}, {"read_only", "Только чтение", blue},
        {"dry_read", "Предпросмотр", blue}, {"completed", "completed", amber},
        {"Validated", "Validated", amber},
    };
    for (const auto& [status, label, colour] : cases) {
        EXPECT_EQ(journalStatusLabel(QString::fromUtf8(status)), QString::fromUtf8(label)) << status;
        EXPECT_EQ(journalStatusColour(QString::fromUtf8(status)), colour) << status;
    }
}

TEST(JournalLabels, DetailsReplaceTheEngineWordsInOrder) {
    // Each plan phrase must be replaced as a unit: "dry-run fallback plan" becomes one Russian
    // phrase, while the "fixture" before it is replaced by itself. "core" is replaced both at the
    // start and at the end.
    EXPECT_EQ(
        journalDetailsText("core: fixture dry-run fallback plan; dry-run helper plan; "
                           "UAC named-pipe dry-run plan; core"),
        "нативный модуль: резервные данные резервный план предпросмотра; защищённый план предпросмотра; "
        "защищённый план с правами администратора; нативный модуль");
}

TEST(JournalLabels, DetailsInTheReadersLanguage) {
    // The decimal mark follows the language, so 1,50 becomes 1.50 in English and 412.0 becomes
    // 412,0 in German. A unit is translated only as a whole word after a plain number: "ГБайт" is
    // a longer word and "ab12" is no number, so both keep their Cyrillic letters.
    const struct {
        const char* details;
        const char* language;
        const char* expected;
    } cases[] = {
        // Russian shows the details as they were written.
        {"Удалено 1,50 ГБ; осталось 1234 Б", "Русский", "Удалено 1,50 ГБ; осталось 1234 Б"},
        {"Удалено 1,50 ГБ", "English", "Removed 1.50 GB"},
        {"1234 Б", "English", "1234 B"},
        {"412.0 МБ", "Deutsch", "412,0 MB"},
        {"core: 12 groups, 1.4 GB", "English", "native module: 12 groups, 1.4 GB"},
        // Digests and paths keep their digits and letters.
        {"Удалено 5 ГБайт ab12 ГБ", "English", "Removed 5 ГБайт ab12 ГБ"},
        {"/Users/anna/Архив 2024/Документы 5", "English", "/Users/anna/Архив 2024/Документы 5"},
    };
    for (const auto& [details, language, expected] : cases) {
        EXPECT_EQ(journalDetailsIn(QString::fromUtf8(details), QString::fromUtf8(language)),
                  QString::fromUtf8(expected))
            << details << ' ' << language;
    }
}

bool hasCyrillic(const QString& text) {
    // The range is the basic Cyrillic block of Unicode; one such letter is enough, and an empty
    // text has none.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar letter) { return letter.unicode() >= 0x0400 && letter.unicode() <= 0x04FF; });
}

// Details the App writes are shown as whole sentences: no Russian word stays
// beside a number, names keep their letters, Russian shows the stored text.
TEST(JournalLabels, WrittenDetailsShownAsWholeSentences) {
    // Russian goes by the last digits, with 11 as an exception: 21 gives "том", 24 gives "тома",
    // but 11 gives "томов". English and German use the singular for 1 alone, so 21 is plural
    // there. In texts with several counts each word follows its own number: "21 перемещён" can
    // stand beside "5 пропущено".
    const struct {
        const char* details;
        const char* language;
        const char* expected;
    } cases[] = {
        {"12 томов · core", "English", "12 volumes · native module"},
        {"12 томов · core", "Русский", "12 томов · нативный модуль"},
        {"1 объектов · 1.5 ГБ", "English", "1 object · 1.5 GB"},
        // Translations show the singular for exactly one; Russian the form for the
        // count's last digits, though the journal stores the form for many.
        {"1 томов · core", "English", "1 volume · native module"},
        {"2 томов · core", "English", "2 volumes · native module"},
        {"5 томов · core", "English", "5 volumes · native module"},
        {"21 томов · core", "English", "21 volumes · native module"},
        {"1 томов · core", "Русский", "1 том · нативный модуль"},
        {"2 томов · core", "Русский", "2 тома · нативный модуль"},
        {"5 томов · core", "Русский", "5 томов · нативный модуль"},
        {"11 томов · core", "Русский", "11 томов · нативный модуль"},
        {"21 томов · core", "Русский", "21 том · нативный модуль"},
        {"24 томов · core", "Русский", "24 тома · нативный модуль"},
        {"1 копий · 3 КБ", "English", "1 copy · 3 KB"},
        {"1 приложений", "Deutsch", "1 Anwendung"},
        {"Safari · 1 объектов", "English", "Safari · 1 object"},
        {"4 областей · 1 объектов", "Русский", "4 области · 1 объект"},
        {"3 объектов · 1a2b3c4d", "Deutsch", "3 Objekte · 1a2b3c4d"},
        {"3 перемещено · 1,50 ГБ; 1 пропущено; 0 ошибок", "English",
         "3 moved · 1.50 GB; 1 skipped; 0 errors"},
        // Texts holding several counts: each count with its own word.
        {"1 перемещено · 100 Б; 1 пропущено; 1 ошибок", "Русский",
         "1 перемещён · 100 Б; 1 пропущен; 1 ошибка"},
        {"21 перемещено · 2 КБ; 5 пропущено; 21 ошибок", "Русский",
         "21 перемещён · 2 КБ; 5 пропущено; 21 ошибка"},
        {"3 перемещено · 2 КБ; 2 пропущено; 22 ошибок", "Русский",
         "3 перемещено · 2 КБ; 2 пропущено; 22 ошибки"},
        {"1 перемещено · 100 Б; 1 пропущено; 1 ошибок", "English", "1 moved · 100 B; 1 skipped; 1 error"},
        {"2 перемещено · 200 Б; 5 пропущено; 2 ошибок", "English", "2 moved · 200 B; 5 skipped; 2 errors"},
        {"21 перемещено · 2 КБ; 1 пропущено; 5 ошибок", "English", "21 moved · 2 KB; 1 skipped; 5 errors"},
        {"1 перемещено · 100 Б; 0 пропущено; 21 ошибок", "Deutsch",
         "1 verschoben · 100 B; 0 übersprungen; 21 Fehler"},
        {"1 областей · 21 объектов", "Русский", "1 область · 21 объект"},
        {"1 областей · 1 объектов", "English", "1 area · 1 object"},
        {"2 областей · 5 объектов", "English", "2 areas · 5 objects"},
        {"21 областей · 1 объектов", "English", "21 areas · 1 object"},
        {"4 областей · 1 объектов", "Deutsch", "4 Bereiche · 1 Objekt"},
        {"Удалено 12.0 МБ; осталось 0 Б", "English", "Removed 12.0 MB; remaining 0 B"},
        {"Правил: 2 · файлов: 10 · байт: 2048 · замечаний: 1", "Deutsch",
         "Regeln: 2 · Dateien: 10 · Bytes: 2048 · Hinweise: 1"},
        {"Проверка диска macOS · завершено · код завершения: 0", "English",
         "macOS disk check · completed · exit code: 0"},
        // The diagnostics the journal adds stay as they are after the sentence.
        {"12 томов · core · platform=macos · app=1.0.32", "English",
         "12 volumes · native module · platform=macos · app=1.0.32"},
        {"Автозагрузка включена · platform=macos · app=1.0.32", "English",
         "Startup enabled · platform=macos · app=1.0.32"},
        // A name is user data: shown as it is, even where it looks like an interface text.
        {"Проверки · 4 следов", "English", "Проверки · 4 traces"},
        {"Проверки · 4 следов", "Русский", "Проверки · 4 следа"},
    };
    // The language is passed in for each case, so one stored text can be checked in several
    // languages.
    for (const auto& [details, language, expected] : cases) {
        EXPECT_EQ(journalDetailsIn(QString::fromUtf8(details), QString::fromUtf8(language)),
                  QString::fromUtf8(expected))
            << details << ' ' << language;
    }
    // Only the absence of Russian letters is checked here, not the wording. The one name among
    // these texts, Safari, is in Latin letters; a Russian name would rightly be kept and fail the
    // check.
    for (const char* details : {"5 устройств · core", "7 подключённых хранилищ · fixture", "148 приложений",
                                "2 обновлений · brew", "Safari · 9 объектов", "4 областей · 250 объектов",
                                "Операция не запущена: Системный модуль не вернул результат.",
                                "Проверка диска macOS · пользователь подтвердил проверенный план"}) {
        const QString shown = journalDetailsIn(QString::fromUtf8(details), QStringLiteral("English"));
        EXPECT_FALSE(hasCyrillic(shown)) << shown.toStdString();
    }
}

TEST(JournalLabels, FiltersAreCaseSensitiveSubstringTests) {
    // The match may lie anywhere in the text, as in "duplicates_scan", but letter case counts, so
    // "SCAN" with "READ" fits neither filter. "read" in the operation alone does not make a check:
    // "system_tool:read_smart" with the status "validated" belongs to the tools only.
    const struct {
        ActivityLogEntry entry;
        bool check;
        bool tool;
    } cases[] = {
        {entry("system_tool:read_smart", "validated"), false, true},
        {entry("scan:user_temp", "read_only"), true, false},
        {entry("disks", "read_only"), true, false},
        {entry("duplicates_scan", "completed"), true, false},
        {entry("SCAN", "READ"), false, false},
        {entry("install_monitor:baseline", "completed"), false, false},
    };
    for (const auto& [subject, check, tool] : cases) {
        SCOPED_TRACE(subject.operation.toStdString());
        // All accepts every case, including the entries that neither of the other two filters
        // takes.
        EXPECT_TRUE(journalFilterMatches(JournalFilter::All, subject));
        EXPECT_EQ(journalFilterMatches(JournalFilter::Checks, subject), check);
        EXPECT_EQ(journalFilterMatches(JournalFilter::Tools, subject), tool);
    }
    // An empty filter text means no restriction. The tools filter is recognised by its Russian
    // name.
    EXPECT_EQ(journalFilterFromText(""), JournalFilter::All);
    EXPECT_EQ(journalFilterFromText("Инструменты"), JournalFilter::Tools);
}

}  // namespace

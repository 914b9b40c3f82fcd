/*
 * Tests translation from single texts up to the files behind it. The table of cases sends each
 * text through Translator twice, over tables made for these tests, so the results do not depend on
 * the shipped wording. The tests after it call single steps directly: filling in values, going
 * back to the Russian source and replacing fragments. The rest mostly check TranslationTables
 * itself, which reads a language when it is asked for and gives a null pointer where there is no
 * usable table.
 */
#include "l10n/translator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

#include "l10n/app_locale_scope.h"
#include "l10n/standalone_fragments.h"
#include "l10n/translation_tables.h"

namespace {

// Tables made for these tests (tests/l10n_fixture): an English and a German
// table and overrides, including an override of a table key and empty values.
const TranslationTables& fixtureTables() {
    // Built on first use and shared by the tests that call this; each of them makes its own
    // Translator, so remembered answers do not pass between them.
    static const TranslationTables tables(QStringLiteral(":/l10n-fixture"));
    return tables;
}

struct TranslationCase {
    const char* what;
    const char* language;
    const char* text;
    const char* expected;
};

// The rows get numbered test names, so this description is what tells a failing row from its
// neighbours.
void PrintTo(const TranslationCase& row, std::ostream* out) { *out << row.what; }

class TranslationEdgeCases : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslationEdgeCases, TranslateForLanguage) {
    const TranslationCase& row = GetParam();
    Translator translator(fixtureTables());
    const QString text = QString::fromUtf8(row.text);
    const QString language = QString::fromUtf8(row.language);
    EXPECT_EQ(translator.translate(language, text), QString::fromUtf8(row.expected));
    // A memoised second answer is the same.
    EXPECT_EQ(translator.translate(language, text), QString::fromUtf8(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Translator, TranslationEdgeCases,
    ::testing::Values(
        // Paths and URLs come back unchanged in every language.
        TranslationCase{"absolute path", "English", "/Users/anna/Диск", "/Users/anna/Диск"},
        TranslationCase{"path after blanks", "Deutsch", "  /Диск", "  /Диск"},
        TranslationCase{"network path", "English", "\\\\server\\Диск", "\\\\server\\Диск"},
        TranslationCase{"drive letter and backslash", "English", "C:\\Диск", "C:\\Диск"},
        TranslationCase{"drive letter and slash", "Deutsch", "d:/Диск", "d:/Диск"},
        TranslationCase{"url", "English", "https://example.com/Диск", "https://example.com/Диск"},
        TranslationCase{"url scheme with signs", "English", "svn+ssh://host/Диск", "svn+ssh://host/Диск"},
        TranslationCase{"path in Russian", "Русский", "/Users/anna/Disk", "/Users/anna/Disk"},
        TranslationCase{"no scheme before the colon", "English", "1a://Диск", "1a://Disk"},
        // The unit suffixes "/s" and "/с" are texts.
        TranslationCase{"Cyrillic unit suffix", "English", "/с", "/s"},
        TranslationCase{"Latin unit suffix to the source", "Русский", "/s", "/с"},
        // "Time Machine" is a name, even where a table translates it.
        TranslationCase{"Time Machine in Russian", "Русский", "Time Machine", "Time Machine"},
        TranslationCase{"Time Machine in German", "Deutsch", "Time Machine", "Time Machine"},
        // Bridge English texts are brought back to their Russian source first.
        TranslationCase{"bridge phrase, mixed case and blanks", "Русский", "  NOT Available ", "Недоступно"},
        TranslationCase{"bridge phrase in English", "English", "Not available", "Unavailable"},
        TranslationCase{"bridge phrase in German", "Deutsch", "not available", "Nicht verfügbar"},
        TranslationCase{"phrase without its own table key", "Русский", "Unknown", "Не определено"},
        TranslationCase{"exact English text", "Русский", "Disk", "Диск"},
        TranslationCase{"first Russian key of an English text wins", "Deutsch", "No data", "Keine Daten"},
        TranslationCase{"English text is trimmed in the table", "Deutsch", "Free space", "Freier Speicher"},
        TranslationCase{"English fragment, then German fragment", "Deutsch", "Disk 2", "Datenträger 2"},
        TranslationCase{"English fragment inside a word stays", "Русский", "Disks 2", "Disks 2"},
        // A language without a table shows the Russian source.
        TranslationCase{"language without table", "Klingon", "Диск", "Диск"},
        TranslationCase{"language without table, English text", "Klingon", "Disk", "Диск"},
        // A key is translated whole even when it holds other keys.
        TranslationCase{"whole key", "English", "Диск не найден", "No disk found"},
        TranslationCase{"whole key in German", "Deutsch", "Диск не найден", "Kein Datenträger gefunden"},
        // Texts that are not keys are translated by standalone fragments only.
        TranslationCase{"fragment then digit", "English", "Диск 2", "Disk 2"},
        TranslationCase{"fragment at the end", "English", "2 Диск", "2 Disk"},
        TranslationCase{"fragment in punctuation", "English", "(Диск)", "(Disk)"},
        TranslationCase{"fragment twice", "English", "Диск, Диск", "Disk, Disk"},
        TranslationCase{"fragment inside a word", "English", "Диски", "Диски"},
        TranslationCase{"underscore is a word character", "English", "Диск_1", "Диск_1"},
        TranslationCase{"fragment glued to itself", "English", "ДискДиск", "ДискДиск"},
        TranslationCase{"Latin letter with diacritic is a word character", "English", "éДиск", "éДиск"},
        // Keys shorter than four characters are never used piecewise.
        TranslationCase{"short key on its own", "English", "Б", "B"},
        TranslationCase{"short key inside a sentence", "English", "Размер 5 Б", "Размер 5 Б"},
        // Overrides come first; empty values count as missing.
        TranslationCase{"override over the table", "English", "Удалить", "Delete"},
        TranslationCase{"table where no override", "Deutsch", "Удалить", "Entfernen"},
        TranslationCase{"override key outside the table", "Deutsch", "Удалить все следы",
                        "Alle Spuren entfernen"},
        TranslationCase{"empty override", "English", "Нет данных", "No data"},
        TranslationCase{"empty table value", "English", "Очистить", "Очистить"},
        TranslationCase{"Russian passes through", "Русский", "Диск не найден", "Диск не найден"}));

TEST(Translator, FormatPutsInUntranslatedValues) {
    Translator translator(fixtureTables());
    // The same values serve both languages: only the words around them change, so the English
    // sentence still shows "5,50 ГБ". A caller has to hand in values already written for the
    // reader.
    const PlaceholderValues values{{"{count}", "3"}, {"{size}", "5,50 ГБ"}};
    EXPECT_EQ(translator.format("English", "{count} объектов · {size}", values), "3 objects · 5,50 ГБ");
    EXPECT_EQ(translator.format("Русский", "{count} объектов · {size}", values), "3 объектов · 5,50 ГБ");
    // Values are inserted literally, and a placeholder without a value stays.
    EXPECT_EQ(translator.format("Deutsch", "{count} объектов · {size}", {{"{count}", "Диск $1 \\1"}}),
              "Диск $1 \\1 Objekte · {size}");
}

TEST(Translator, NormaliseSourceLeavesRussianAlone) {
    // This step takes no target language. " unavailable" loses its blank on the way to
    // "Недоступно", while Russian text and the name "Time Machine" come back as given.
    Translator translator(fixtureTables());
    EXPECT_EQ(translator.normaliseSource("Диск не найден"), "Диск не найден");
    EXPECT_EQ(translator.normaliseSource(" unavailable"), "Недоступно");
    EXPECT_EQ(translator.normaliseSource("Time Machine"), "Time Machine");
}

// In the first case "ab cd" becomes "xy cd" and then "done". With the two pairs swapped, "xy cd"
// would not be found yet and the result would stay "xy cd". In the last case the second "ab"
// directly follows 字, so it counts as part of a word.
TEST(StandaloneFragments, ApplyInOrderToTheChangedText) {
    // The second fragment sees the first one's replacement.
    EXPECT_EQ(replaceStandaloneFragments("ab cd", {{"ab", "xy"}, {"xy cd", "done"}}), "done");
    // An empty key or replacement is skipped.
    EXPECT_EQ(replaceStandaloneFragments("ab", {{"", "x"}, {"ab", ""}}), "ab");
    // Kana and CJK ideographs are word characters.
    EXPECT_EQ(replaceStandaloneFragments("ディスク ab 字ab", {{"ab", "X"}}), "ディスク X 字ab");
}

TEST(CompiledTables, LanguageFilesAndOverridesAreCompiledIn) {
    const TranslationTables& tables = TranslationTables::compiledIn();
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        const TranslationTable* table = tables.table(QString::fromUtf8(language));
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->entries.empty());
    }
    // Russian is the source language, so it has no table, and callers must expect the null
    // pointer.
    EXPECT_EQ(tables.table("Русский"), nullptr);
    for (const char* language : {"Deutsch", "English", "Español", "Français", "Italiano", "Polski",
                                 "Português", "Türkçe", "日本語", "简体中文"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(tables.overrides(QString::fromUtf8(language)), nullptr);
        EXPECT_EQ(tables.overrides(QString::fromUtf8(language))->size(), 2);
    }
    EXPECT_EQ(AppLocaleScope::translateForLanguage("English", "Удалить все следы"), "Remove all traces");
    EXPECT_EQ(AppLocaleScope::translateForLanguage("Deutsch", "Удалить все следы"), "Alle Spuren entfernen");
}

TEST(FixtureTables, ATableIsReadOnDemandAndStaysInPlace) {
    // A set of its own, because the shared one may have read these languages in an earlier test.
    const TranslationTables tables(QStringLiteral(":/l10n-fixture"));
    const TranslationTable* german = tables.table("Deutsch");
    ASSERT_NE(german, nullptr);
    // Reading other languages, present or not, moves no table already read.
    for (const char* language : {"English", "Español", "日本語", "Klingon", "Русский"}) {
        // The results are dropped; the calls are made to let the store grow while the German
        // pointer is held.
        tables.table(QString::fromUtf8(language));
    }
    // Compares addresses, not contents: callers may keep the pointer while further languages are
    // read.
    EXPECT_EQ(tables.table("Deutsch"), german);
    EXPECT_NE(tables.table("English"), nullptr);
    EXPECT_EQ(tables.table("Español"), nullptr) << "the fixture has no Spanish file";
    EXPECT_EQ(tables.table("Klingon"), nullptr);
}

TEST(LanguageFiles, NonTextMembersAreSkippedAndDamagedFilesGiveNoTable) {
    // Declared before the tables, so the folder is deleted after them and is still there when a
    // language is first read.
    const QTemporaryDir folder;
    // An ASSERT returns from the lambda only, so a failed open does not stop the test. The file is
    // closed when it goes out of scope, which puts the contents on disk before the tables read
    // them.
    const auto write = [&folder](const char* name, const char* contents) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    // Of the five members only "Один" and "Пять" hold text. The other files fail as a whole: a
    // list instead of an object, an object without its closing brace, and a second object after
    // the first.
    write("de.json", R"({"Один": "Eins", "Два": 2, "Три": {"x": "y"}, "Четыре": ["z"], "Пять": "Fünf"})");
    write("en.json", R"(["Один", "One"])");
    write("es.json", R"({"Один": "Uno")");
    write("fr.json", R"({"Один": "Un"} {})");
    const TranslationTables tables(folder.path());
    const TranslationTable* german = tables.table("Deutsch");
    ASSERT_NE(german, nullptr);
    const std::vector<std::pair<QString, QString>> expected{{"Один", "Eins"}, {"Пять", "Fünf"}};
    EXPECT_EQ(german->entries, expected);
    for (const char* damaged : {"English", "Español", "Français"}) {
        EXPECT_EQ(tables.table(QString::fromUtf8(damaged)), nullptr) << damaged;
    }
}

TEST(DeveloperLegalName, RussianOnlyForRussian) {
    const QString russian = AppLocaleScope::developerLegalNameForLanguage("Русский");
    const QString latin = AppLocaleScope::developerLegalNameForLanguage("English");
    EXPECT_FALSE(russian.isEmpty());
    EXPECT_FALSE(latin.isEmpty());
    EXPECT_NE(russian, latin);
    // Japanese and the unknown "Klingon" both get the form used for English.
    EXPECT_EQ(AppLocaleScope::developerLegalNameForLanguage("日本語"), latin);
    EXPECT_EQ(AppLocaleScope::developerLegalNameForLanguage("Klingon"), latin);
}

}  // namespace

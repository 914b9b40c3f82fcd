/*
 * Reads the JSON tables from the source directory and compares each with the key list.
 * tableProblems() does the comparing and returns one line per problem, or an empty list for a good
 * table. The real tables must give no problems, and the parameterised test then damages a copy of
 * the English table in one way at a time to show that the checker reports exactly that damage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Every language table in app/l10n must translate exactly the Russian texts of keys.json, so a new
// interface text without translations, a dropped key or a lost placeholder fails here instead of
// showing Russian (or a raw "{count}") to the user.

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kTableDirectory = KALVOR_L10N_SOURCE_DIR;

// keys.json is the canonical list; overrides.json holds texts that deliberately live outside it.
bool isLanguageTable(const fs::path& path) {
    const std::string name = path.filename().string();
    return path.extension() == ".json" && name != "keys.json" && name != "overrides.json";
}

json readJson(const fs::path& path) {
    // A file that cannot be opened reads as empty input, on which json::parse throws, so the test
    // fails instead of comparing nothing.
    std::ifstream in(path);
    return json::parse(in);
}

// A set leaves out order and repeats, so a translation may put {size} before {count}, but may
// neither drop nor invent a name.
std::set<std::string> placeholdersOf(const std::string& text) {
    static const std::regex placeholder(R"(\{[A-Za-z_]+\})");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it) {
        found.insert(it->str());
    }
    return found;
}

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\n") == std::string::npos; }

std::vector<std::string> tableProblems(const std::vector<std::string>& keys, const json& table) {
    std::vector<std::string> problems;
    // Checked first, so a wrong top-level type gives one problem rather than one for each key.
    if (!table.is_object()) return {"the table is not a JSON object"};
    for (const std::string& key : keys) {
        // The order of the checks matters: is_string() comes before get<std::string>(), which
        // throws for a number, and the chain stops at the first problem, so a missing or blank
        // entry is reported once.
        const auto entry = table.find(key);
        if (entry == table.end()) {
            problems.push_back("missing key: " + key);
        } else if (!entry->is_string() || isBlank(entry->get<std::string>())) {
            problems.push_back("empty translation: " + key);
        } else if (placeholdersOf(key) != placeholdersOf(entry->get<std::string>())) {
            problems.push_back("placeholders differ: " + key);
        }
    }
    const std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& [key, value] : table.items()) {
        if (!known.contains(key)) problems.push_back("unknown key: " + key);
    }
    return problems;
}

std::vector<std::string> canonicalKeys() { return readJson(kTableDirectory / "keys.json"); }

std::vector<fs::path> languageTables() {
    std::vector<fs::path> tables;
    for (const auto& entry : fs::directory_iterator(kTableDirectory)) {
        if (isLanguageTable(entry.path())) tables.push_back(entry.path());
    }
    // directory_iterator gives no fixed order, so sorting keeps failures in the same order on each
    // run.
    std::sort(tables.begin(), tables.end());
    return tables;
}

TEST(TranslationTables, KeyListIsSortedAndUnique) {
    const std::vector<std::string> keys = canonicalKeys();
    ASSERT_FALSE(keys.empty());
    // Looks for two neighbours whose left key is greater than or equal to the right one. "a", "b",
    // "b" stops at the two b's, so finding none proves both order and uniqueness.
    EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end());
}

TEST(TranslationTables, EveryLanguageTranslatesExactlyTheKeyList) {
    const std::vector<std::string> keys = canonicalKeys();
    const std::vector<fs::path> tables = languageTables();
    ASSERT_FALSE(tables.empty());
    for (const fs::path& path : tables) {
        const std::vector<std::string> problems = tableProblems(keys, readJson(path));
        EXPECT_TRUE(problems.empty()) << path.filename() << ": " << problems.size()
                                      << " problems, first: " << (problems.empty() ? "" : problems.front());
    }
}

struct Damage {
    const char* name;
    void (*apply)(json& table);
    const char* expectedProblem;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedTable : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedTable, IsReported) {
    const std::vector<std::string> keys = canonicalKeys();
    json table = readJson(kTableDirectory / "en.json");
    // Without this, a problem already in en.json could be taken for the damage.
    ASSERT_TRUE(tableProblems(keys, table).empty());

    GetParam().apply(table);
    const std::vector<std::string> problems = tableProblems(keys, table);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front(), GetParam().expectedProblem);
}

// An added {count} and a lost {version} give the same kind of problem, since the placeholder sets
// are compared for equality.
INSTANTIATE_TEST_SUITE_P(
    TranslationTables, DamagedTable,
    ::testing::Values(
        Damage{"MissingKey", [](json& t) { t.erase("Корзина"); }, "missing key: Корзина"},
        Damage{"EmptyValue", [](json& t) { t["Корзина"] = " "; }, "empty translation: Корзина"},
        Damage{"NonTextValue", [](json& t) { t["Корзина"] = 1; }, "empty translation: Корзина"},
        Damage{"LostPlaceholder", [](json& t) { t["Доступна версия {version}"] = "New version available"; },
               "placeholders differ: Доступна версия {version}"},
        Damage{"InventedPlaceholder", [](json& t) { t["Корзина"] = "Trash {count}"; },
               "placeholders differ: Корзина"},
        Damage{"UnknownKey", [](json& t) { t["Новый текст"] = "New text"; }, "unknown key: Новый текст"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Loads translation tables from JSON resources and derives the lookups that translation needs. A
 * set reads its overrides and its English table when it is constructed, then turns the English
 * table round to get from English back to Russian. Other tables are read by the first call of
 * table() that names them and are kept in tables_, which also remembers languages without a table.
 * Language files go through an event reader, while the smaller job of the overrides goes through a
 * parsed document.
 */
#include "l10n/translation_tables.h"

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(l10nLog, "kalvor.l10n")

struct LanguageFile {
    const char* name;
    const char* code;
};

// Language names as the settings store them, and the data file of each.
constexpr LanguageFile kLanguageFiles[] = {
    {"Deutsch", "de"}, {"English", "en"},   {"Español", "es"}, {"Français", "fr"}, {"Italiano", "it"},
    {"Polski", "pl"},  {"Português", "pt"}, {"Türkçe", "tr"},  {"日本語", "ja"},   {"简体中文", "zh"},
};

// Counted in UTF-16 units. Shorter texts are still translated as a whole, but are not replaced
// inside longer ones.
constexpr qsizetype kMinimumFragmentLength = 4;

// The data files are part of the program; a damaged one is a build fault that
// the table tests catch, so here it only leaves its language untranslated.
std::optional<nlohmann::ordered_json> readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // With exceptions switched off, a syntax error gives a discarded value, which is not an object
    // and so is reported by the same test.
    auto document = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!document.is_object()) {
        qCCritical(l10nLog) << "translation resource is not a JSON object:" << path;
        return std::nullopt;
    }
    return document;
}

std::vector<std::pair<QString, QString>> stringEntries(const nlohmann::ordered_json& object,
                                                       const QString& origin) {
    std::vector<std::pair<QString, QString>> entries;
    entries.reserve(object.size());
    for (const auto& [key, value] : object.items()) {
        // Tested first because get<std::string>() throws on a value of another type; the other
        // entries of the object are still kept.
        if (!value.is_string()) {
            qCCritical(l10nLog) << "non-text translation of" << QString::fromStdString(key) << "in" << origin;
            continue;
        }
        entries.emplace_back(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return entries;
}

// Reads a language file (one JSON object of texts) straight into its entries, in
// file order. Tables are read while the application starts, and building the
// document first would cost more than the rest of the reading.
class LanguageFileReader final : public nlohmann::json_sax<nlohmann::json> {
  public:
    // ORIGIN is only used to name the file in log messages.
    explicit LanguageFileReader(const QString& origin) : origin_(origin) {}

    bool isObject() const { return isObject_; }
    // Moves the entries out, so it is to be called once, after parsing.
    std::vector<std::pair<QString, QString>> takeEntries() { return std::move(entries_); }

    bool null() override { return nonText(); }
    bool boolean(bool) override { return nonText(); }
    bool number_integer(number_integer_t) override { return nonText(); }
    bool number_unsigned(number_unsigned_t) override { return nonText(); }
    bool number_float(number_float_t, const string_t&) override { return nonText(); }
    bool binary(binary_t&) override { return nonText(); }
    bool string(string_t& value) override {
        // Depth 1 is the inside of the outermost object. In {"a": "x", "b": {"c": "y"}} the text
        // "x" arrives at depth 1 and is stored under "a", while "y" arrives at depth 2 and is
        // dropped.
        if (depth_ == 1) entries_.emplace_back(QString::fromStdString(key_), QString::fromStdString(value));
        return true;
    }
    bool key(string_t& key) override {
        if (depth_ == 1) key_ = std::move(key);
        return true;
    }
    bool start_object(std::size_t) override {
        // Only the outermost value decides: an array at the top leaves the flag false, even if it
        // contains objects.
        if (depth_ == 0) isObject_ = true;
        return open();
    }
    bool start_array(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // Returning false stops the parser and makes sax_parse return false, by which readTable
        // rejects the whole file.
        return false;
    }

  private:
    bool open() {
        // Must run before the depth grows, since nonText reports only at depth 1. An object or
        // array as a member's value is thus logged once, under that member's key.
        if (depth_ > 0) nonText();
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
    // Only a member's own value counts; what lies deeper is part of it.
    bool nonText() {
        if (depth_ == 1) {
            qCCritical(l10nLog) << "non-text translation of" << QString::fromStdString(key_) << "in"
                                << origin_;
        }
        // Parsing goes on, so one wrong value costs only its own entry.
        return true;
    }

    QString origin_;
    std::vector<std::pair<QString, QString>> entries_;
    std::string key_;
    int depth_ = 0;
    bool isObject_ = false;
};

TranslationTable makeTable(std::vector<std::pair<QString, QString>> entries) {
    TranslationTable table;
    // Moved in first, because the loop below reads the entries from the table and no longer from
    // the parameter.
    table.entries = std::move(entries);
    table.bySource.reserve(static_cast<qsizetype>(table.entries.size()));
    for (const auto& [source, translation] : table.entries) {
        // A source that occurs twice keeps its last translation here, while entries holds both.
        table.bySource.insert(source, translation);
        if (source.size() >= kMinimumFragmentLength && !translation.isEmpty()) {
            table.fragments.emplace_back(source, translation);
        }
    }
    return table;
}

// English text -> Russian source; the first occurrence of an English text wins.
QHash<QString, QString> buildEnglishToSource(const TranslationTable* english) {
    QHash<QString, QString> result;
    if (english == nullptr) return result;
    for (const auto& [source, translation] : english->entries) {
        const QString text = translation.trimmed();
        // An English text equal to its source needs no way back. If two Russian sources share the
        // translation "Files", the first in the file stays its source.
        if (text.isEmpty() || text == source || result.contains(text)) continue;
        result.insert(text, source);
    }
    return result;
}

std::vector<std::pair<QString, QString>> buildEnglishFragments(
    const TranslationTable* english, const QHash<QString, QString>& englishToSource) {
    // Walking the English table keeps table order among texts of equal length,
    // so the result does not depend on hash order.
    std::vector<std::pair<QString, QString>> fragments;
    if (english == nullptr) return fragments;
    for (const auto& entry : english->entries) {
        const QString text = entry.second.trimmed();
        const auto found = englishToSource.constFind(text);
        // Lets through only the entry that won in buildEnglishToSource. A later source with the
        // same English text finds another source under it and is skipped.
        if (found == englishToSource.constEnd() || found.value() != entry.first) continue;
        if (text.size() < kMinimumFragmentLength || found.value().isEmpty()) continue;
        fragments.emplace_back(text, found.value());
    }
    // Longer texts must come first because fragments are applied in order: with "Disk" ahead of
    // "Disk space", the longer text would already be broken up when its turn came. A stable sort
    // keeps file order among equal lengths.
    std::stable_sort(fragments.begin(), fragments.end(), [](const auto& left, const auto& right) {
        return left.first.size() > right.first.size();
    });
    return fragments;
}

}  // namespace

const TranslationTables& TranslationTables::compiledIn() {
    static const TranslationTables tables(QStringLiteral(":/l10n"));
    return tables;
}

// The order of the steps matters: folder_ must be set before table() builds a path from it, and
// englishToSource_ must be complete before the fragments are checked against it. Without a
// readable overrides file the overrides stay empty and the tables still load.
TranslationTables::TranslationTables(const QString& folder) : folder_(folder) {
    const QString overridesPath = folder + QStringLiteral("/overrides.json");
    if (auto document = readResource(overridesPath)) {
        for (const auto& [language, table] : document->items()) {
            if (!table.is_object()) {
                qCCritical(l10nLog) << "override table of" << QString::fromStdString(language)
                                    << "is not an object";
                continue;
            }
            QHash<QString, QString>& target = overrides_[QString::fromStdString(language)];
            for (auto& [source, text] : stringEntries(table, overridesPath)) target.insert(source, text);
        }
    }
    const TranslationTable* english = table(QStringLiteral("English"));
    englishToSource_ = buildEnglishToSource(english);
    englishFragments_ = buildEnglishFragments(english, englishToSource_);
}

// A null result is stored as well, so a missing or damaged file is tried once and not at each
// translation. Although const, the method adds to tables_ without a lock, so calls on one set must
// not overlap between threads.
const TranslationTable* TranslationTables::table(const QString& language) const {
    auto found = tables_.find(language);
    if (found == tables_.end()) found = tables_.emplace(language, readTable(language)).first;
    return found->second.get();
}

QString languageTableCode(const QString& language) {
    const auto* file = std::find_if(
        std::begin(kLanguageFiles), std::end(kLanguageFiles),
        [&language](const LanguageFile& entry) { return language == QString::fromUtf8(entry.name); });
    // Callers take the empty code as "no table"; readTable then returns null before it touches a
    // file.
    return file == std::end(kLanguageFiles) ? QString() : QString::fromLatin1(file->code);
}

std::unique_ptr<const TranslationTable> TranslationTables::readTable(const QString& language) const {
    const QString code = languageTableCode(language);
    if (code.isEmpty()) return nullptr;
    const QString path = QStringLiteral("%1/%2.json").arg(folder_, code);
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = resource.readAll();
    LanguageFileReader reader(path);
    // Both tests are needed: a file holding just [] parses without error but is no object. Entries
    // read before a syntax error are dropped with the reader.
    if (!nlohmann::json::sax_parse(bytes.constBegin(), bytes.constEnd(), &reader) || !reader.isObject()) {
        qCCritical(l10nLog) << "translation resource is not a JSON object:" << path;
        return nullptr;
    }
    return std::make_unique<const TranslationTable>(makeTable(reader.takeEntries()));
}

const QHash<QString, QString>* TranslationTables::overrides(const QString& language) const {
    const auto found = overrides_.constFind(language);
    // The pointer leads into overrides_, which is filled in the constructor and not changed by the
    // other methods.
    return found == overrides_.constEnd() ? nullptr : &found.value();
}

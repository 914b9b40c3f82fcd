#pragma once

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The code of a language name ("de" for "Deutsch", as its data file is named);
// empty for "Русский" and for a language without a file.
QString languageTableCode(const QString& language);

// One language's table: Russian source text -> translation, in the order of
// its data file.
struct TranslationTable {
    std::vector<std::pair<QString, QString>> entries;
    QHash<QString, QString> bySource;
    // Entries usable piecewise: a source of at least four characters with a
    // non-empty translation, in table order.
    std::vector<std::pair<QString, QString>> fragments;
};

// A set of translation tables: one JSON file per language code plus
// overrides.json, in a resource folder. The program's own set is compiled in.
// The English table (which every translation needs to recognise English texts)
// and the overrides are read at first use of the set, each other language's
// table at the first translation into it, so a start pays only for the
// language it shows; tables never change after loading.
class TranslationTables {
  public:
    static const TranslationTables& compiledIn();

    // The tables of a folder such as ":/l10n"; a language whose file is
    // missing or damaged has no table.
    explicit TranslationTables(const QString& folder);

    // The table of a language name ("English", "Deutsch", ...); null when the
    // language has none ("Русский" among them). The pointer stays valid as long
    // as the set.
    const TranslationTable* table(const QString& language) const;
    // The override table of a language name; null when it has none.
    const QHash<QString, QString>* overrides(const QString& language) const;

    // English text -> Russian source, built from the English table.
    const QHash<QString, QString>& englishToSource() const { return englishToSource_; }
    // The entries of englishToSource usable piecewise, longest English text first.
    const std::vector<std::pair<QString, QString>>& englishFragments() const { return englishFragments_; }

  private:
    std::unique_ptr<const TranslationTable> readTable(const QString& language) const;

    QString folder_;
    // Language name -> its table, or null when it has none; filled as languages
    // are asked for. Nodes never move, so table pointers stay valid.
    mutable std::map<QString, std::unique_ptr<const TranslationTable>> tables_;
    QHash<QString, QHash<QString, QString>> overrides_;
    QHash<QString, QString> englishToSource_;
    std::vector<std::pair<QString, QString>> englishFragments_;
};

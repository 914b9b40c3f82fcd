#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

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
// overrides.json, in a resource folder. The program's own set is compiled in
// and read once on first use; tables never change after loading.
class TranslationTables {
  public:
    static const TranslationTables& compiledIn();

    // Reads the tables of a folder such as ":/l10n"; a language whose file is
    // missing or damaged has no table.
    explicit TranslationTables(const QString& folder);

    // The table of a language name ("English", "Deutsch", ...); null when the
    // language has none ("Русский" among them).
    const TranslationTable* table(const QString& language) const;
    // The override table of a language name; null when it has none.
    const QHash<QString, QString>* overrides(const QString& language) const;

    // English text -> Russian source, built from the English table.
    const QHash<QString, QString>& englishToSource() const { return englishToSource_; }
    // The entries of englishToSource usable piecewise, longest English text first.
    const std::vector<std::pair<QString, QString>>& englishFragments() const { return englishFragments_; }

  private:
    QHash<QString, TranslationTable> tables_;
    QHash<QString, QHash<QString, QString>> overrides_;
    QHash<QString, QString> englishToSource_;
    std::vector<std::pair<QString, QString>> englishFragments_;
};

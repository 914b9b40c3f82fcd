#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

class TranslationTables;

// The language of the program's own texts, as the settings name it; it has no table.
inline constexpr QStringView kSourceLanguage = u"Русский";

// Values put into a translated template, in order: placeholder ("{count}") -> value.
using PlaceholderValues = QList<std::pair<QString, QString>>;

// Translates Russian source texts into a language with a set of tables, after
// bringing English texts (from the core bridge) back to their Russian source.
// Paths, URLs and "Time Machine" are never translated.
class Translator {
  public:
    // The translator over the tables compiled into the program.
    static Translator& compiledIn();

    explicit Translator(const TranslationTables& tables) : tables_(tables) {}

    QString translate(const QString& language, const QString& text);
    // The Russian source of an English or Russian text.
    QString normaliseSource(const QString& text) const;
    // Translates the template, then replaces each placeholder literally by its
    // value. Values are not translated; placeholders without a value stay.
    QString format(const QString& language, const QString& templateText, const PlaceholderValues& values);

    static bool isExternalPath(const QString& text);

  private:
    QString translateUnmemoised(const QString& language, const QString& text) const;

    const TranslationTables& tables_;
    // language -> text -> translation; see kMemoLimit.
    QHash<QString, QHash<QString, QString>> memo_;
};

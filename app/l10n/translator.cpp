/*
 * Translates a text in two steps: first back to its Russian source, then from there into the
 * wanted language. Each step prefers an exact match of the whole text and falls back to replacing
 * the fragments it knows. Results are remembered per language in memo_, and format() fills in the
 * values only after translating, so the memo holds templates and not each filled sentence.
 */
#include "l10n/translator.h"

#include "l10n/english_phrases.h"
#include "l10n/standalone_fragments.h"
#include "l10n/translation_tables.h"

namespace {

// Translation is a pure function of language and text; the memo only saves the
// piecewise passes over a whole table. A language's memo is emptied when it
// grows this large, since texts with variable parts would otherwise pile up.
constexpr qsizetype kMemoLimit = 20000;

bool isUntranslatable(const QString& text) {
    return Translator::isExternalPath(text) || text == u"Time Machine";
}

bool isAsciiLetter(QChar character) {
    const char16_t unit = character.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

bool isSchemeCharacter(QChar character) {
    const char16_t unit = character.unicode();
    return isAsciiLetter(character) || (unit >= u'0' && unit <= u'9') || unit == u'+' || unit == u'.' ||
           unit == u'-';
}

bool startsWithDriveLetter(QStringView text) {
    // At least three characters are needed, so "C:/" counts as a path and "C:" does not.
    return text.size() >= 3 && isAsciiLetter(text[0]) && text[1] == u':' &&
           (text[2] == u'/' || text[2] == u'\\');
}

bool startsWithUrlScheme(QStringView text) {
    if (text.isEmpty() || !isAsciiLetter(text[0])) return false;
    qsizetype position = 1;
    while (position < text.size() && isSchemeCharacter(text[position])) ++position;
    return text.mid(position).startsWith(u"://");
}

}  // namespace

Translator& Translator::compiledIn() {
    static Translator translator(TranslationTables::compiledIn());
    return translator;
}

QString Translator::translate(const QString& language, const QString& text) {
    // Tested before the memo, so paths and URLs take up no room in it.
    if (isUntranslatable(text)) return text;
    QHash<QString, QString>& known = memo_[language];
    const auto found = known.constFind(text);
    if (found != known.constEnd()) return found.value();
    // Must come before the insertion, which would otherwise be lost with the rest. Only this
    // language's memo is emptied.
    if (known.size() >= kMemoLimit) known.clear();
    const QString translated = translateUnmemoised(language, text);
    known.insert(text, translated);
    return translated;
}

QString Translator::translateUnmemoised(const QString& language, const QString& text) const {
    // The tables are keyed by Russian source, so an English text must be brought back before any
    // lookup.
    const QString source = normaliseSource(text);
    if (language == kSourceLanguage) return source;
    const TranslationTable* table = tables_.table(language);
    if (table == nullptr) return source;
    if (const QHash<QString, QString>* overrides = tables_.overrides(language)) {
        const QString overridden = overrides->value(source);
        // An empty override counts as none, and the language's own table is asked next.
        if (!overridden.isEmpty()) return overridden;
    }
    const QString whole = table->bySource.value(source);
    if (!whole.isEmpty()) return whole;
    return replaceStandaloneFragments(source, table->fragments);
}

QString Translator::normaliseSource(const QString& text) const {
    if (isUntranslatable(text)) return text;
    const auto exact = tables_.englishToSource().constFind(text);
    if (exact != tables_.englishToSource().constEnd()) return exact.value();
    // Phrases are compared trimmed and in lower case, unlike the exact lookup above. A hit returns
    // the stored phrase, without the outer spaces of TEXT.
    const auto phrase = englishPhrases().constFind(text.trimmed().toLower());
    if (phrase != englishPhrases().constEnd()) return phrase.value();
    return replaceStandaloneFragments(text, tables_.englishFragments());
}

QString Translator::format(const QString& language, const QString& templateText,
                           const PlaceholderValues& values) {
    QString result = translate(language, templateText);
    // Values go in by list order, each at every place where its placeholder occurs. An empty
    // placeholder is skipped, as it would match between all characters.
    for (const auto& [placeholder, value] : values) {
        if (!placeholder.isEmpty()) result.replace(placeholder, value);
    }
    return result;
}

bool Translator::isExternalPath(const QString& text) {
    // Leading spaces are skipped for the test only, so an indented path is still recognised.
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace()) ++start;
    const QStringView rest = QStringView(text).mid(start);
    // Unit suffixes ("МБ/с"), not paths.
    if (rest == u"/с" || rest == u"/s") return false;
    return rest.startsWith(u'/') || rest.startsWith(u"\\\\") || startsWithDriveLetter(rest) ||
           startsWithUrlScheme(rest);
}

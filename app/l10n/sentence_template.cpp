/*
 * Builds sentences that carry their own values and shows them in a given language. Building stores
 * the wordings that fit the count; showing picks one of them, translates the filling words,
 * formats the size and leaves the rest to the Translator.
 */
#include "l10n/sentence_template.h"

#include "l10n/russian_count_forms.h"

namespace {

const QString kValue = QStringLiteral("{value}");
const QString kSize = QStringLiteral("{size}");
const QString kCount = QStringLiteral("{count}");

}  // namespace

SentenceTemplate SentenceTemplate::plain(const QString& value) { return {kValue, {{kValue, value}}, {}}; }

SentenceTemplate SentenceTemplate::counted(const QString& text, const QString& singular, qint64 count) {
    SentenceTemplate sentence{text, {{kCount, QString::number(count)}}, {}};
    sentence.chooseForms(singular, count);
    return sentence;
}

void SentenceTemplate::chooseForms(const QString& one, qint64 count) {
    // For 21 singular is emptied but sourceForm gets ONE, so Russian shows its form for one while
    // other languages translate TEXT; for 1 both are set. Both fields are overwritten on each
    // call, so nothing stays from an earlier count.
    singular = count == 1 ? one : QString();
    switch (russianCountOf(count)) {
        case RussianCount::One:
            sourceForm = one;
            break;
        case RussianCount::Few:
            sourceForm = russianFewForm(text);
            break;
        case RussianCount::Many:
            sourceForm.clear();
            break;
    }
}

QString SentenceTemplate::source() const { return in(kSourceLanguage.toString()); }

QString SentenceTemplate::in(const QString& language) const {
    Translator& translator = Translator::compiledIn();
    PlaceholderValues filled = values;
    for (const auto& [placeholder, word] : words)
        filled.append({placeholder, translator.translate(language, word)});
    if (sizeBytes) filled.append({kSize, formatBytes(*sizeBytes, sizeStyle, language)});
    return translator.format(language, wordingIn(language), filled);
}

const QString& SentenceTemplate::wordingIn(const QString& language) const {
    if (language == kSourceLanguage && !sourceForm.isEmpty()) return sourceForm;
    // The wording returned here is also the key for the translation, so it must be the Russian
    // text exactly as the tables have it.
    return singular.isEmpty() ? text : singular;
}

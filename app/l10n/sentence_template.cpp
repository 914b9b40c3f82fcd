#include "l10n/sentence_template.h"

#include <algorithm>

#include "l10n/russian_counts.h"

namespace {

const QString kValue = QStringLiteral("{value}");
const QString kSize = QStringLiteral("{size}");
const QString kCount = QStringLiteral("{count}");

}  // namespace

SentenceTemplate SentenceTemplate::plain(const QString& value) { return {kValue, {{kValue, value}}, {}}; }

SentenceTemplate SentenceTemplate::counted(const QString& text, const QString& singular, qint64 count) {
    SentenceTemplate sentence{text, {{kCount, QString::number(count)}}, {}};
    sentence.singular = singular;
    return sentence;
}

QString SentenceTemplate::source() const { return in(kSourceLanguage.toString()); }

QString SentenceTemplate::in(const QString& language) const {
    Translator& translator = Translator::compiledIn();
    PlaceholderValues filled = values;
    for (const auto& [placeholder, word] : words)
        filled.append({placeholder, translator.translate(language, word)});
    if (sizeBytes) filled.append({kSize, formatBytes(*sizeBytes, sizeStyle, language)});
    return translator.format(language, formFor(language), filled);
}

QString SentenceTemplate::formFor(const QString& language) const {
    const auto counted =
        std::find_if(values.cbegin(), values.cend(), [](const auto& value) { return value.first == kCount; });
    bool whole = false;
    // A count shown otherwise ("300+") takes the many form.
    const qint64 count = counted == values.cend() ? -1 : counted->second.toLongLong(&whole);
    if (!whole) return text;
    if (language != kSourceLanguage) return count == 1 && !singular.isEmpty() ? singular : text;
    switch (russianCountForm(count)) {
        case RussianCountForm::One:
            return singular.isEmpty() ? text : singular;
        case RussianCountForm::Few:
            return russianFewForm(text);
        case RussianCountForm::Many:
            break;
    }
    return text;
}

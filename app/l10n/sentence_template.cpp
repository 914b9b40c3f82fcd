#include "l10n/sentence_template.h"

namespace {

const QString kValue = QStringLiteral("{value}");
const QString kSize = QStringLiteral("{size}");
const QString kCount = QStringLiteral("{count}");

}  // namespace

SentenceTemplate SentenceTemplate::plain(const QString& value) { return {kValue, {{kValue, value}}, {}}; }

SentenceTemplate SentenceTemplate::counted(const QString& text, const QString& singular, qint64 count) {
    SentenceTemplate sentence{text, {{kCount, QString::number(count)}}, {}};
    if (count == 1) sentence.singular = singular;
    return sentence;
}

QString SentenceTemplate::source() const { return in(kSourceLanguage.toString()); }

QString SentenceTemplate::in(const QString& language) const {
    Translator& translator = Translator::compiledIn();
    PlaceholderValues filled = values;
    for (const auto& [placeholder, word] : words)
        filled.append({placeholder, translator.translate(language, word)});
    if (sizeBytes) filled.append({kSize, formatBytes(*sizeBytes, sizeStyle, language)});
    const bool singularShown = !singular.isEmpty() && language != kSourceLanguage;
    return translator.format(language, singularShown ? singular : text, filled);
}

/*
 * Keeps a text as a list of typed parts, so that it can be written again in another language at
 * any time. The add methods append parts and return the object for chaining; source() joins the
 * stored source-language texts, while shownIn() renders each part by its kind for the widget's
 * scope.
 */
#include "ui/components/composed_text.h"

#include "l10n/app_locale_scope.h"
#include "l10n/format_date.h"

ComposedText ComposedText::size(qint64 bytes, ByteStyle style) {
    ComposedText text;
    text.addSize(bytes, style);
    return text;
}

ComposedText& ComposedText::add(const QString& piece) {
    // Empty pieces and values leave no part behind, so a text built from empty strings alone has
    // an empty source().
    if (!piece.isEmpty()) parts_.append({piece, Kind::Piece});
    return *this;
}

ComposedText& ComposedText::addValue(const QString& value) {
    if (!value.isEmpty()) parts_.append({value, Kind::Value});
    return *this;
}

ComposedText& ComposedText::addSize(qint64 bytes, ByteStyle style) {
    // The part holds both the written size for source() and the raw byte count, from which
    // shownIn() formats it anew.
    parts_.append({formatBytes(bytes, style), Kind::Size, bytes, style});
    return *this;
}

ComposedText& ComposedText::add(const SentenceTemplate& sentence) {
    parts_.append({sentence.source(), Kind::Sentence, 0, ByteStyle::Rounded, sentence});
    return *this;
}

ComposedText& ComposedText::addDate(const QDateTime& moment) {
    // The text is the source-language form that source() returns; the moment is kept because
    // shownIn() needs it to write the date in another language.
    Part part{formatDate(moment, kSourceLanguage.toString()), Kind::Date};
    part.moment = moment;
    parts_.append(part);
    return *this;
}

ComposedText& ComposedText::addDateTime(const QDateTime& moment) {
    Part part{formatDateTime(moment, kSourceLanguage.toString()), Kind::DateTime};
    part.moment = moment;
    parts_.append(part);
    return *this;
}

// With the text "ab 1.2 cd" and the value "1.2", the first round finds it at 3, adds "ab " as a
// piece and "1.2" as a value, and goes on from 6. Nothing more is found, so " cd" becomes the last
// piece.
ComposedText& ComposedText::addWithValues(const QString& text, const QStringList& values) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype found = -1;
        QString value;
        for (const QString& candidate : values) {
            // An empty candidate would match at start with no length, and the loop would never
            // move on.
            if (candidate.isEmpty()) continue;
            const qsizetype at = text.indexOf(candidate, start);
            // The earliest match wins. When two values match at the same place, the one listed
            // first is taken, so a longer value must stand before its own prefix.
            if (at >= 0 && (found < 0 || at < found)) {
                found = at;
                value = candidate;
            }
        }
        if (found < 0) break;
        add(text.mid(start, found - start));
        addValue(value);
        start = found + value.size();
    }
    return add(text.mid(start));
}

ComposedText& ComposedText::append(const ComposedText& other) {
    parts_.append(other.parts_);
    return *this;
}

QString ComposedText::source() const {
    QString result;
    for (const Part& part : parts_) result += part.text;
    return result;
}

QString ComposedText::shownIn(const QWidget* context) const {
    QString result;
    for (const Part& part : parts_) {
        switch (part.kind) {
            case Kind::Piece:
                result += AppLocaleScope::translate(context, part.text);
                break;
            case Kind::Value:
                result += part.text;
                break;
            case Kind::Size:
                result += formatBytes(part.bytes, part.style, AppLocaleScope::languageOf(context));
                break;
            case Kind::Sentence:
                result += part.sentence.in(AppLocaleScope::languageOf(context));
                break;
            case Kind::Date:
                result += formatDate(part.moment, AppLocaleScope::languageOf(context));
                break;
            case Kind::DateTime:
                result += formatDateTime(part.moment, AppLocaleScope::languageOf(context));
                break;
        }
    }
    return result;
}

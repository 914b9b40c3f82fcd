#pragma once

#include <QString>
#include <optional>

#include "l10n/format_bytes.h"
#include "l10n/translator.h"

// A text that is translated as one and then filled, so that no language has to
// glue a sentence from pieces. Records of the domain carry it; pages show it in
// the reader's language.
struct SentenceTemplate {
    // Russian, with placeholders in braces ("За {period} проблем не найдено").
    QString text;
    // Placeholders filled with values shown as they are: numbers, names.
    PlaceholderValues values;
    // Placeholders filled with Russian words translated on their own ("сутки").
    PlaceholderValues words;
    // The value of "{size}", written in the reader's units.
    std::optional<qint64> sizeBytes;
    ByteStyle sizeStyle = ByteStyle::Rounded;
    // The sentence for a count of one, when its count is one ("{count} файл
    // ({size}) перемещён в Корзину."): translations show their singular from it.
    QString singular;
    // The Russian sentence when its count takes another form than TEXT's: the
    // form for one for 1, 21, 31…, the form for a few for 2–4, 22–24….
    QString sourceForm;

    // A value shown as it is in every language.
    static SentenceTemplate plain(const QString& value);
    // TEXT, the form for many ("{count} элементов"), with "{count}" filled with
    // COUNT and SINGULAR as its form for one ("{count} элемент"); Russian takes
    // its form for a few from russianFewForm. A text whose words do not change
    // with the count has no SINGULAR.
    static SentenceTemplate counted(const QString& text, const QString& singular, qint64 count);
    // Gives this sentence, which tells of COUNT, its forms for COUNT as counted
    // does, ONE being its form for one.
    void chooseForms(const QString& one, qint64 count);

    // The Russian text.
    QString source() const;
    // The text in LANGUAGE, a language name of the settings.
    QString in(const QString& language) const;

    bool operator==(const SentenceTemplate&) const = default;

  private:
    // The form of the sentence LANGUAGE shows for its count.
    const QString& wordingIn(const QString& language) const;
};

/*
 * Writes a moment as a date, with or without the time, in the form of a settings language. Both
 * public functions fetch a DateForm from dateFormOf, convert the moment to local time and let the
 * form's locale fill in the pattern. The forms are constants built on the first call and shared by
 * all later ones.
 */
#include "l10n/format_date.h"

#include <QHash>
#include <QLocale>

namespace {

// The pattern fixes the order and separators, while the locale supplies words: the English "MMM"
// and "AP" need it for the month name and the AM/PM mark.
struct DateForm {
    QLocale locale;
    QString date;
    QString dateAndTime;
};

const DateForm& dateFormOf(const QString& language) {
    static const QString kDayMonthYearDots = QStringLiteral("dd.MM.yyyy");
    static const QString kDayMonthYearSlashes = QStringLiteral("dd/MM/yyyy");
    static const QString kYearMonthDay = QStringLiteral("yyyy/MM/dd");
    static const QString kTime = QStringLiteral(" HH:mm");
    static const QHash<QString, DateForm> forms{
        {QStringLiteral("English"),
         {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("MMM d, yyyy"),
          QStringLiteral("MMM d, yyyy, h:mm AP")}},
        {QStringLiteral("Deutsch"), {QLocale(QLocale::German), kDayMonthYearDots, kDayMonthYearDots + kTime}},
        {QStringLiteral("Français"),
         {QLocale(QLocale::French), kDayMonthYearSlashes, kDayMonthYearSlashes + kTime}},
        {QStringLiteral("Español"),
         {QLocale(QLocale::Spanish), kDayMonthYearSlashes, kDayMonthYearSlashes + kTime}},
        {QStringLiteral("Italiano"),
         {QLocale(QLocale::Italian), kDayMonthYearSlashes, kDayMonthYearSlashes + kTime}},
        {QStringLiteral("Português"),
         {QLocale(QLocale::Portuguese), kDayMonthYearSlashes, kDayMonthYearSlashes + kTime}},
        {QStringLiteral("Polski"), {QLocale(QLocale::Polish), kDayMonthYearDots, kDayMonthYearDots + kTime}},
        {QStringLiteral("Türkçe"), {QLocale(QLocale::Turkish), kDayMonthYearDots, kDayMonthYearDots + kTime}},
        {QStringLiteral("简体中文"), {QLocale(QLocale::Chinese), kYearMonthDay, kYearMonthDay + kTime}},
        {QStringLiteral("日本語"), {QLocale(QLocale::Japanese), kYearMonthDay, kYearMonthDay + kTime}},
    };
    static const DateForm kRussian{QLocale(QLocale::Russian), kDayMonthYearDots, kDayMonthYearDots + kTime};
    const auto found = forms.constFind(language);
    // Both results are static objects, so the returned reference stays valid after the call. The
    // key must match exactly; "english" would get the Russian form.
    return found == forms.cend() ? kRussian : *found;
}

}  // namespace

QString formatDate(const QDateTime& moment, const QString& language) {
    const DateForm& form = dateFormOf(language);
    // The conversion can change the day, not just the hour: 22:30 UTC on 16 December is already
    // 17.12.2026 at UTC+3.
    return form.locale.toString(moment.toLocalTime(), form.date);
}

QString formatDateTime(const QDateTime& moment, const QString& language) {
    const DateForm& form = dateFormOf(language);
    return form.locale.toString(moment.toLocalTime(), form.dateAndTime);
}

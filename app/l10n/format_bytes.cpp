/*
 * Writes byte counts as short sizes in two stages: first the number and unit, then the form of the
 * language. quantity picks the rounding rule of the style, and each rule answers a Quantity whose
 * number has a point as its decimal mark. formatBytes then sets the Russian mark if the language
 * has no table, and writtenSizeIn either joins number and unit as they are or localises both. The
 * unit is carried as its Russian source text until that last step, since that text is what the
 * translator looks up.
 */
#include "l10n/format_bytes.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "l10n/translation_tables.h"
#include "l10n/translator.h"

namespace {

constexpr qint64 kKibibyte = 1024;
constexpr qint64 kMebibyte = kKibibyte * 1024;
constexpr qint64 kGibibyte = kMebibyte * 1024;

enum class Unit { Byte, Kilobyte, Megabyte, Gigabyte, Terabyte };

// A size before it is written: the number with a point as its decimal mark.
struct Quantity {
    QString number;
    Unit unit;
};

QString unitSource(Unit unit) {
    switch (unit) {
        case Unit::Byte:
            return QStringLiteral("Б");
        case Unit::Kilobyte:
            return QStringLiteral("КБ");
        case Unit::Megabyte:
            return QStringLiteral("МБ");
        case Unit::Gigabyte:
            return QStringLiteral("ГБ");
        // Leaves the switch for the return below, which gives the function a result on every path.
        case Unit::Terabyte:
            break;
    }
    return QStringLiteral("ТБ");
}

// Rounds halves upwards by looking at the remainder instead of adding half a unit to the value,
// which could overflow near the top of the range. 1536 / 1024 is 1 with 512 left over, and 512
// reaches the half, so the result is 2. Expects a value of zero or more and an even unit.
qint64 roundedQuotient(qint64 value, qint64 unit) {
    return value / unit + (value % unit >= unit / 2 ? 1 : 0);
}

Quantity rounded(qint64 bytes) {
    if (bytes < 1) return {QStringLiteral("0"), Unit::Byte};
    if (bytes < kKibibyte) return {QString::number(bytes), Unit::Byte};
    // The unit is chosen before rounding, so 1,048,575 bytes stay in kilobytes and give "1024",
    // not one megabyte.
    if (bytes < kMebibyte) return {QString::number(roundedQuotient(bytes, kKibibyte)), Unit::Kilobyte};
    if (bytes < kGibibyte) return {QString::number(roundedQuotient(bytes, kMebibyte)), Unit::Megabyte};
    // Hundredths from the remainder, so that no product can overflow.
    qint64 whole = bytes / kGibibyte;
    qint64 hundredths = roundedQuotient(bytes % kGibibyte * 100, kGibibyte);
    // Rounding can fill the whole gigabyte: 2,147,483,647 bytes are 1 whole and 99.99… hundredths,
    // which round to 100. Without the carry the text would be "1.100" instead of "2.00".
    if (hundredths == 100) {
        ++whole;
        hundredths = 0;
    }
    // The hundredths are padded to two digits, so that 5 gives "1.05" and not "1.5".
    return {QStringLiteral("%1.%2").arg(whole).arg(hundredths, 2, 10, QLatin1Char('0')), Unit::Gigabyte};
}

Quantity overview(qint64 bytes) {
    if (bytes < kGibibyte) return rounded(bytes);
    return {QString::number(double(bytes) / kGibibyte, 'f', 1), Unit::Gigabyte};
}

Quantity planTotal(qint64 bytes) {
    // Unlike rounded, this has no floor at zero: a negative count is written as it is, in bytes.
    if (bytes < kKibibyte) return {QString::number(bytes), Unit::Byte};
    if (bytes < kMebibyte) return {QString::number(double(bytes) / kKibibyte, 'f', 1), Unit::Kilobyte};
    if (bytes >= kGibibyte) return {QString::number(double(bytes) / kGibibyte, 'f', 1), Unit::Gigabyte};
    return {QString::number(double(bytes) / kMebibyte, 'f', 1), Unit::Megabyte};
}

// The size in the largest unit from a kilobyte to a terabyte in which it
// stays below 1,024 (terabytes at most).
std::pair<double, Unit> scaledFromKilobytes(qint64 bytes) {
    double value = double(bytes) / kKibibyte;
    int steps = 0;
    // The limit of three steps stops at terabytes and keeps the cast below inside Unit; larger
    // sizes just get a larger number, such as 2048 terabytes.
    while (value >= 1024.0 && steps < 3) {
        value /= 1024.0;
        ++steps;
    }
    // Counts on the enumerators of Unit standing in ascending order without gaps: 3,145,728 bytes
    // are 3072 kilobytes, one step makes 3, and Kilobyte + 1 is Megabyte.
    return {value, Unit(int(Unit::Kilobyte) + steps)};
}

Quantity compact(qint64 bytes) {
    if (bytes < kKibibyte) return {QString::number(bytes), Unit::Byte};
    const auto [value, unit] = scaledFromKilobytes(bytes);
    // A value below ten that is already whole drops its decimal: 2048 bytes give "2", 1536 give
    // "1.5", and 12.4 units give "12".
    const bool wholeDigits = value >= 10.0 || value == std::floor(value);
    const QString number = wholeDigits ? QString::number(std::round(value), 'f', 0)
                                       : QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
    return {number, unit};
}

// printf's "%.1f" in the C locale, as the bridge writes it (exact ties to the
// even digit).
QString oneDecimal(double value) {
    std::array<char, 64> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1);
    // to_chars writes no terminating zero, so the length comes from the end pointer. The buffer is
    // ample: the largest qint64 is about 8.4 million terabytes, nine characters with the decimal.
    return QString::fromLatin1(text.data(), written.ptr - text.data());
}

Quantity answer(qint64 bytes) {
    if (bytes < kKibibyte) return {QString::number(bytes), Unit::Byte};
    const auto [value, unit] = scaledFromKilobytes(bytes);
    return {oneDecimal(value), unit};
}

Quantity quantity(qint64 bytes, ByteStyle style) {
    switch (style) {
        case ByteStyle::Answer:
            return answer(bytes);
        case ByteStyle::Overview:
            return overview(bytes);
        case ByteStyle::PlanTotal:
            return planTotal(bytes);
        case ByteStyle::Compact:
            return compact(bytes);
        case ByteStyle::Rounded:
            break;
    }
    return rounded(bytes);
}

// The Russian forms keep the marks they have always had: a comma in page
// sizes, a point in the bridge's sizes and in storage sizes.
QString russianDecimalMark(ByteStyle style) {
    return style == ByteStyle::Rounded || style == ByteStyle::Overview ? QStringLiteral(",")
                                                                       : QStringLiteral(".");
}

}  // namespace

QString formatBytes(qint64 bytes, ByteStyle style, const QString& language) {
    Quantity size = quantity(bytes, style);
    // Has to happen before writtenSizeIn, which leaves the number untouched for a language without
    // a table. 1.5 GiB in the Rounded style goes from "1.50" to "1,50" here.
    if (languageTableCode(language).isEmpty())
        size.number.replace(QLatin1Char('.'), russianDecimalMark(style));
    return writtenSizeIn(size.number, unitSource(size.unit), language);
}

QString writtenSizeIn(QString number, const QString& unit, const QString& language) {
    const QString code = languageTableCode(language);
    if (code.isEmpty()) return number + QLatin1Char(' ') + unit;
    const QString decimalPoint = QLocale(code).decimalPoint();
    // Both marks are replaced because callers may pass either "1,50" or "412.0". The number must
    // hold no grouping marks, as these would turn into decimal marks too.
    number.replace(QLatin1Char('.'), decimalPoint).replace(QLatin1Char(','), decimalPoint);
    return number + QLatin1Char(' ') + Translator::compiledIn().translate(language, unit);
}

QString formatBytes(qint64 bytes, ByteStyle style) {
    return formatBytes(bytes, style, kSourceLanguage.toString());
}

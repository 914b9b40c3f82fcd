/*
 * Formats a byte count by choosing the unit first and rounding afterwards, so one byte less than a
 * gibibyte reads 1024 МБ.
 */
#include "ui/format_bytes.h"

namespace {

constexpr qint64 kKibibyte = 1024;
constexpr qint64 kMebibyte = kKibibyte * 1024;
constexpr qint64 kGibibyte = kMebibyte * 1024;

qint64 roundedQuotient(qint64 value, qint64 unit) {
    // 1,536 / 1,024 is 1 with a remainder of 512, half a unit, so the result is 2.
    return value / unit + (value % unit >= unit / 2 ? 1 : 0);
}

}  // namespace

QString formatBytes(qint64 bytes) {
    // Negative counts are shown as zero.
    if (bytes < 1) return QStringLiteral("0 Б");
    if (bytes < kKibibyte) return QStringLiteral("%1 Б").arg(bytes);  // no-translation
    if (bytes < kMebibyte) return QStringLiteral("%1 КБ").arg(roundedQuotient(bytes, kKibibyte));  // no-translation
    if (bytes < kGibibyte) return QStringLiteral("%1 МБ").arg(roundedQuotient(bytes, kMebibyte));  // no-translation
    // Hundredths from the remainder, so that no product can overflow.
    qint64 whole = bytes / kGibibyte;
    qint64 hundredths = roundedQuotient(bytes % kGibibyte * 100, kGibibyte);
    // A remainder just below a full gibibyte rounds to 100 hundredths and carries over: 1,999
    // becomes 2,00.
    if (hundredths == 100) {
        ++whole;
        hundredths = 0;
    }
    return QStringLiteral("%1,%2 ГБ").arg(whole).arg(hundredths, 2, 10, QLatin1Char('0'));  // no-translation
}

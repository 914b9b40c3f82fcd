#include "l10n/format_bytes.h"

#include <cmath>

namespace {

constexpr qint64 kKibibyte = 1024;
constexpr qint64 kMebibyte = kKibibyte * 1024;
constexpr qint64 kGibibyte = kMebibyte * 1024;

qint64 roundedQuotient(qint64 value, qint64 unit) {
    return value / unit + (value % unit >= unit / 2 ? 1 : 0);
}

QString rounded(qint64 bytes) {
    if (bytes < 1) return QStringLiteral("0 Б");
    if (bytes < kKibibyte) return QStringLiteral("%1 Б").arg(bytes);  // no-translation
    if (bytes < kMebibyte)
        return QStringLiteral("%1 КБ").arg(roundedQuotient(bytes, kKibibyte));  // no-translation
    if (bytes < kGibibyte)
        return QStringLiteral("%1 МБ").arg(roundedQuotient(bytes, kMebibyte));  // no-translation
    // Hundredths from the remainder, so that no product can overflow.
    qint64 whole = bytes / kGibibyte;
    qint64 hundredths = roundedQuotient(bytes % kGibibyte * 100, kGibibyte);
    if (hundredths == 100) {
        ++whole;
        hundredths = 0;
    }
    return QStringLiteral("%1,%2 ГБ").arg(whole).arg(hundredths, 2, 10, QLatin1Char('0'));  // no-translation
}

QString planTotal(qint64 bytes) {
    if (bytes < kKibibyte) return QString::number(bytes) + QStringLiteral(" Б");
    if (bytes < kMebibyte) return QString::number(double(bytes) / kKibibyte, 'f', 1) + QStringLiteral(" КБ");
    if (bytes >= kGibibyte) return QString::number(double(bytes) / kGibibyte, 'f', 1) + QStringLiteral(" ГБ");
    return QString::number(double(bytes) / kMebibyte, 'f', 1) + QStringLiteral(" МБ");
}

QString compact(qint64 bytes) {
    if (bytes < kKibibyte) return QString::number(bytes) + QStringLiteral(" Б");
    const QString units[] = {QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ"),
                             QStringLiteral("ТБ")};
    double value = double(bytes) / kKibibyte;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    const bool wholeDigits = value >= 10.0 || value == std::floor(value);
    const QString number = wholeDigits ? QString::number(std::round(value), 'f', 0)
                                       : QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
    return number + QLatin1Char(' ') + units[unit];
}

}  // namespace

QString formatBytes(qint64 bytes, ByteStyle style) {
    switch (style) {
        case ByteStyle::PlanTotal:
            return planTotal(bytes);
        case ByteStyle::Compact:
            return compact(bytes);
        case ByteStyle::Rounded:
            break;
    }
    return rounded(bytes);
}

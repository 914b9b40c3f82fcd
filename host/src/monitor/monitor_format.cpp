#include "monitor/monitor_format.h"

#include <locale.h>

#include <array>
#include <cstdio>

namespace monitor {

namespace {

TextSettings& currentSettings() {
    static TextSettings settings = textSettingsFor({});
    return settings;
}

// printf's own rounding (exact ties go to the even digit), in the C locale for
// this call only: the toolkit adopts the user's locale at start, and the panel
// writes a decimal point in every language.
QString fixed(double value, const char* format) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), format, value);
    uselocale(previous);
    return QString::fromLatin1(text.data());
}

}  // namespace

const TextSettings& textSettings() { return currentSettings(); }

void setTextSettings(TextSettings settings) { currentSettings() = std::move(settings); }

TextSettings textSettingsFor(const MonitorStrings& strings) {
    QStringList units;
    for (const char* key : {"bytes", "kilobytes", "megabytes", "gigabytes", "terabytes"}) {
        units.append(monitorLabel(strings, QString::fromLatin1(key)));
    }
    return {units, monitorLabel(strings, QStringLiteral("per_second")),
            monitorLabel(strings, QStringLiteral("application"))};
}

QString formatBytes(qint64 value) {
    const QStringList& units = textSettings().byteUnits;
    const qint64 count = value > 0 ? value : 0;
    if (value < 1024) return QString::number(count) + u' ' + units.value(0);
    double scaled = static_cast<double>(count);
    qsizetype divisions = 0;
    while (divisions < units.size() - 1 && scaled >= 1024.0) {
        scaled /= 1024.0;
        ++divisions;
    }
    return fixed(scaled, scaled >= 100.0 ? "%.0f" : "%.1f") + u' ' + units.value(divisions);
}

}  // namespace monitor

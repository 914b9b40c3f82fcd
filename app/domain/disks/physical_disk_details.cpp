/*
 * Turns one physical disk's record into what its page shows: summary tiles, advice lines, SMART
 * rows and a few labels and lookups. The functions are free of side effects and share small
 * helpers that wrap a value, or the no-data text, in a SentenceTemplate with its numbers kept
 * apart from the words. Absent readings stay distinct from zeros in tiles and rows, while the
 * advice counts absent error counters as zero. Health is judged partly on the raw status and
 * partly on its localized word, so the words compared here must match those localizedHealthStatus
 * returns.
 */
#include "domain/disks/physical_disk_details.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "l10n/display_labels.h"

namespace PhysicalDiskDetails {

namespace {

// Besides being shown, this text is compared in healthTone, where it gives the grey tone.
const QString kNoData = QStringLiteral("Нет данных");
// The limit is inclusive: 55 already counts as hot in both summary and recommendations, 54 does
// not.
constexpr qint64 kHotCelsius = 55;

SentenceTemplate noData() { return {kNoData, {}, {}}; }

// A reported 0 prints as "0"; only an absent value gives the no-data text.
SentenceTemplate countOr(const std::optional<qint64>& value) {
    return value ? SentenceTemplate::plain(QString::number(*value)) : noData();
}

// The drive's size as the disk tool writes it ("274.9 GB", in units of 1,000),
// written as the volumes on it are, in units of 1,024, so that a drive never
// reads larger than it is beside its own volume. A text that is no such size
// stays as it is.
SentenceTemplate driveCapacity(const QString& size) {
    // The pattern must cover the whole text and allows a single separator, so "1,024.5 GB" does
    // not match and is shown unchanged.
    static const QRegularExpression written(QStringLiteral("^([0-9]+(?:[.,][0-9]+)?)\\s*(B|KB|MB|GB|TB|PB)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = written.match(size.trimmed());
    if (!match.hasMatch()) return SentenceTemplate::plain(size);
    const double number = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    // The order matters, as the index serves as the power of 1,000: B is 0, GB is 3, PB is 5. The
    // pattern admits only these six units, so the lookup finds one.
    static const QStringList units = {QStringLiteral("B"),  QStringLiteral("KB"), QStringLiteral("MB"),
                                      QStringLiteral("GB"), QStringLiteral("TB"), QStringLiteral("PB")};
    const int power = int(units.indexOf(match.captured(2).toUpper()));
    // "274.9 GB" becomes 274.9 × 1000³ = 274,900,000,000 bytes, which is about 256 in units of
    // 1,024³. Rounding to the nearest byte keeps a tiny floating-point error from cutting one off.
    const auto bytes = qint64(std::llround(number * std::pow(1000.0, power)));
    return {QStringLiteral("{size}"), {}, {}, bytes, ByteStyle::Answer};
}

// The count travels as a number beside the {size} placeholder instead of being formatted here.
SentenceTemplate bytesOr(const std::optional<qint64>& value) {
    if (!value) return noData();
    return {QStringLiteral("{size}"), {}, {}, *value};
}

// A number followed by a translated unit or phrase: "{value}°C", "{value} ч".
SentenceTemplate numberWith(const QString& templateText, qint64 value) {
    return {templateText, {{QStringLiteral("{value}"), QString::number(value)}}, {}};
}

// Brings both spellings of a mount point to one form for comparison. Backslashes are turned first
// so that a trailing one is removed too: "D:\" becomes "D:/" and then "D:". The length test keeps
// the root "/" from becoming empty.
QString normalisedMount(QString mount) {
    mount.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (mount.size() > 1 && mount.endsWith(QLatin1Char('/'))) mount.chop(1);
    return mount;
}

}  // namespace

bool isHdd(const PhysicalDiskItemResult& disk) {
    return disk.mediaType.compare(QLatin1String("hdd"), Qt::CaseInsensitive) == 0;
}

bool isUsbHdd(const PhysicalDiskItemResult& disk) {
    return isHdd(disk) && disk.interfaceType.compare(QLatin1String("usb"), Qt::CaseInsensitive) == 0;
}

QString nvmeCriticalWarning(qint64 value) {
    if (value == 0) return QStringLiteral("Нет");
    static const QList<std::pair<qint64, QString>> bits = {
        {1, QStringLiteral("резерв ниже порога")},
        {2, QStringLiteral("температура вне нормы")},
        {4, QStringLiteral("надёжность ухудшена")},
        {8, QStringLiteral("носитель только для чтения")},
        {16, QStringLiteral("потеря энергонезависимой памяти")},
    };
    QStringList words;
    // Several bits can be set at once, and the words follow the table's order: 5 is 1 + 4 and
    // gives "резерв ниже порога, надёжность ухудшена".
    for (const auto& [bit, word] : bits) {
        if ((value & bit) != 0) words.append(word);
    }
    if ((value & 0xE0) != 0)
        words.append(QStringLiteral("зарезервированные биты 0x") + QString::number(value, 16));
    return words.join(QStringLiteral(", "));
}

QStringList missingValues(const PhysicalDiskItemResult& disk) {
    QStringList missing;
    if (!disk.temperatureCelsius) missing.append(QStringLiteral("температура"));
    if (!disk.powerOnHours) missing.append(QStringLiteral("наработка"));
    // A hard disk without a wear figure is not reported as lacking one; for any other media type
    // the gap is listed.
    if (!disk.wearPercent && !isHdd(disk)) missing.append(QStringLiteral("износ"));
    if (!disk.totalBytesWritten) missing.append(QStringLiteral("записанные данные"));
    if (!disk.totalBytesRead) missing.append(QStringLiteral("прочитанные данные"));
    return missing;
}

// Expects the localized word, not the raw status. A word that is neither the healthy one nor one
// of the three for missing knowledge falls through to amber, so an unfamiliar status is never
// shown as healthy.
Tone healthTone(const QString& healthWord) {
    if (healthWord == QStringLiteral("Исправен")) return Tone::Green;
    if (healthWord == QStringLiteral("Недоступно") || healthWord == kNoData ||
        healthWord == QStringLiteral("Не определено")) {
        return Tone::Grey;
    }
    return Tone::Amber;
}

QList<SummaryTile> summary(const PhysicalDiskItemResult& disk) {
    const QString health = localizedHealthStatus(disk.healthStatus);
    QList<SummaryTile> tiles;
    tiles.append({QStringLiteral("Состояние"), {health, {}, {}}, healthTone(health)});
    const std::optional<qint64> celsius = disk.temperatureCelsius;
    // A missing temperature keeps the blue tone, the same as a normal one; only the text tells
    // them apart.
    tiles.append({QStringLiteral("Температура"),
                  celsius ? numberWith(QStringLiteral("{value}°C"), *celsius) : noData(),
                  celsius && *celsius >= kHotCelsius ? Tone::Orange : Tone::Blue});
    if (disk.wearPercent) {
        // The record holds wear used, the tile shows what is left: 3 used gives 97% in green, 25
        // used gives 75% in amber. NVMe drives may report more than 100 used, and the clamp then
        // shows 0% instead of a negative number.
        const qint64 remaining = std::clamp<qint64>(100 - *disk.wearPercent, 0, 100);
        tiles.append({QStringLiteral("Ресурс"), numberWith(QStringLiteral("{value}%"), remaining),
                      remaining >= 80 ? Tone::Green : Tone::Amber});
    } else {
        tiles.append({QStringLiteral("Ресурс"), noData(), Tone::Indigo});
    }
    tiles.append({QStringLiteral("Наработка"),
                  disk.powerOnHours ? numberWith(QStringLiteral("{value} ч"), *disk.powerOnHours) : noData(),
                  Tone::Blue});
    return tiles;
}

// Each test stands on its own, so one disk can collect several lines. They are appended in a fixed
// order, with the critical warning first and the green or grey summing-up last.
QList<Recommendation> recommendations(const PhysicalDiskItemResult& disk) {
    const QString health = localizedHealthStatus(disk.healthStatus);
    // An absent counter becomes 0 here, so a disk that reports no error counters can still get the
    // green line, whose text speaks of the available data only.
    const qint64 readErrors = disk.readErrors.value_or(0);
    const qint64 writeErrors = disk.writeErrors.value_or(0);
    const bool hot = disk.temperatureCelsius && *disk.temperatureCelsius >= kHotCelsius;
    QList<Recommendation> lines;
    if (disk.criticalWarning && *disk.criticalWarning != 0) {
        lines.append(
            {Tone::Red,
             QStringLiteral("warning"),
             {QStringLiteral("NVMe-контроллер передал критическое предупреждение: {warnings}. Немедленно "
                             "сохраните важные данные."),
              {},
              {{QStringLiteral("{warnings}"), nvmeCriticalWarning(*disk.criticalWarning)}}}});
    }
    // Takes the raw status, unlike the green and grey lines below, which compare the localized
    // word.
    if (diskHealthReportsProblem(disk.healthStatus)) {
        lines.append(
            {Tone::Red, QStringLiteral("backup"),
             QStringLiteral("Контроллер сообщает о проблеме. Сохраните важные данные на другой накопитель до "
                            "дальнейшей диагностики.")});
    }
    if (hot) {
        lines.append(
            {Tone::Orange, QStringLiteral("thermostat"),
             QStringLiteral("Температура выше 55°C. Проверьте охлаждение, свободный доступ воздуха и "
                            "кабель/док-станцию.")});
    }
    if (readErrors > 0 || writeErrors > 0) {
        lines.append(
            {Tone::Red, QStringLiteral("warning"),
             isHdd(disk)
                 ? QStringLiteral("Контроллер зафиксировал ошибки чтения или записи. Сделайте "
                                  "резервную копию и проверьте HDD штатной диагностикой ОС.")
                 : QStringLiteral("Контроллер зафиксировал ошибки чтения или записи. Сделайте "
                                  "резервную копию и проверьте накопитель штатной диагностикой ОС.")});
    }
    if (disk.mediaErrors.value_or(0) > 0) {
        lines.append(
            {Tone::Red, QStringLiteral("storage"),
             QStringLiteral("NVMe-контроллер зафиксировал ошибки целостности носителя или данных. Создайте "
                            "резервную копию и проведите диагностику накопителя.")});
    }
    if (disk.unsafeShutdowns.value_or(0) > 0) {
        lines.append(
            {Tone::Amber, QStringLiteral("power_off"),
             QStringLiteral("Есть небезопасные выключения. Не отключайте питание и внешний накопитель во "
                            "время операций с файлами.")});
    }
    // The healthy word alone is not enough: a single read or write error, or 55°C and above,
    // withholds this line.
    if (health == QStringLiteral("Исправен") && readErrors == 0 && writeErrors == 0 && !hot) {
        lines.append(
            {Tone::Green, QStringLiteral("check_circle"),
             QStringLiteral("По доступным данным контроллера проблем не обнаружено. Периодически проверяйте "
                            "резервные копии важных файлов.")});
    }
    // The grey counterpart of the green line: the health word can match only one of them, and any
    // other word brings neither.
    if (health == QStringLiteral("Недоступно") || health == QStringLiteral("Не определено")) {
        lines.append(
            {Tone::Grey, QStringLiteral("info"),
             QStringLiteral("ОС не сообщила итоговое состояние SMART. Доступные отдельные показатели не "
                            "подтверждают исправность или неисправность накопителя.")});
    }
    return lines;
}

// Builds the table in display order. The last field of a row says whether the disk really gave the
// value, so a row can stay in place with the no-data text and still be told from a reported one.
// Some rows are kept even without a value; others appear only when there is one.
QList<SmartRow> smartRows(const PhysicalDiskItemResult& disk) {
    const bool hdd = isHdd(disk);
    QList<SmartRow> rows;
    // ROWS is captured by reference, so each call appends at the current end and the calls must
    // stand in display order.
    const auto counter = [&rows](const QString& label, const std::optional<qint64>& value) {
        rows.append({label, countOr(value), value.has_value()});
    };
    const auto word = [](const QString& text) { return SentenceTemplate{text, {}, {}}; };
    rows.append({QStringLiteral("Объём накопителя"), driveCapacity(disk.size), true});
    // An unknown interface still gets its localized word, but the row is marked as having no
    // value.
    rows.append({QStringLiteral("Интерфейс подключения"), word(localizedInterfaceType(disk.interfaceType)),
                 disk.interfaceType.compare(QLatin1String("unknown"), Qt::CaseInsensitive) != 0});
    rows.append({QStringLiteral("Рабочее состояние"),
                 word(localizedOperationalStatus(disk.operationalStatus)), true});
    counter(QStringLiteral("Время работы, часов"), disk.powerOnHours);
    rows.append(
        {QStringLiteral("Износ, сообщает контроллер"),
         disk.wearPercent ? numberWith(QStringLiteral("{value}% использовано"), *disk.wearPercent) : noData(),
         disk.wearPercent.has_value()});
    // The label depends on the media type, the value does not: a hard disk's written bytes are not
    // called TBW.
    rows.append({hdd ? QStringLiteral("Записано контроллером") : QStringLiteral("Всего записано (TBW)"),
                 bytesOr(disk.totalBytesWritten), disk.totalBytesWritten.has_value()});
    rows.append({QStringLiteral("Прочитано контроллером"), bytesOr(disk.totalBytesRead),
                 disk.totalBytesRead.has_value()});
    rows.append({QStringLiteral("Температура"),
                 disk.temperatureCelsius ? numberWith(QStringLiteral("{value}°C"), *disk.temperatureCelsius)
                                         : noData(),
                 disk.temperatureCelsius.has_value()});
    counter(QStringLiteral("Небезопасные выключения"), disk.unsafeShutdowns);
    // This counter, like the media errors and the error log entries below, is left out when
    // absent, whereas the shutdown counter above stays with the no-data text.
    if (disk.powerCycles) counter(QStringLiteral("Число включений"), disk.powerCycles);
    if (disk.availableSparePercent) {
        // The threshold is optional by itself: a spare of 100 with a threshold of 10 reads "100% ·
        // порог 10%", and without one just "100%".
        const QString spare = QString::number(*disk.availableSparePercent);
        rows.append({QStringLiteral("Доступный резерв NAND"),
                     disk.spareThresholdPercent
                         ? SentenceTemplate{QStringLiteral("{spare}% · порог {threshold}%"),
                                            {{QStringLiteral("{spare}"), spare},
                                             {QStringLiteral("{threshold}"),
                                              QString::number(*disk.spareThresholdPercent)}},
                                            {}}
                         : numberWith(QStringLiteral("{value}%"), *disk.availableSparePercent),
                     true});
    }
    // A warning value of 0 still gives a row, reading "Нет"; only a disk that reports no such
    // value has none.
    if (disk.criticalWarning) {
        rows.append({QStringLiteral("Критическое предупреждение NVMe"),
                     word(nvmeCriticalWarning(*disk.criticalWarning)), true});
    }
    if (disk.mediaErrors) counter(QStringLiteral("Ошибки носителя/данных"), disk.mediaErrors);
    if (disk.errorLogEntries) counter(QStringLiteral("Записи в журнале ошибок"), disk.errorLogEntries);
    counter(QStringLiteral("Ошибки чтения контроллера"), disk.readErrors);
    counter(QStringLiteral("Ошибки записи контроллера"), disk.writeErrors);
    // These two counters concern moving parts, so other media get no row for them, not even an
    // empty one.
    if (hdd) {
        counter(QStringLiteral("Циклы старт/стоп"), disk.startStopCycles);
        counter(QStringLiteral("Циклы загрузки головок"), disk.loadUnloadCycles);
    }
    return rows;
}

// Both sides are normalised, so "D:\" finds a disk that lists "D:/". Letter case still counts. The
// first disk listing the mount wins, and -1 means that none does, so callers must test the result
// before indexing.
qsizetype physicalIndexForMount(const QString& mount, const QList<PhysicalDiskItemResult>& disks) {
    const QString wanted = normalisedMount(mount);
    for (qsizetype index = 0; index < disks.size(); ++index) {
        const QStringList& volumes = disks.at(index).volumes;
        if (std::any_of(volumes.begin(), volumes.end(),
                        [&wanted](const QString& volume) { return normalisedMount(volume) == wanted; })) {
            return index;
        }
    }
    return -1;
}

QString physicalVolumeLabel(const PhysicalDiskItemResult& disk) {
    return disk.volumes.isEmpty() ? QStringLiteral("тома не определены")
                                  : disk.volumes.join(QStringLiteral(", "));
}

// The zero characters keep the fields apart: without them "Disk1" with "2 TB" and "Disk" with "12
// TB" would run together into the same text. Disks alike in name, size and interface share one
// key.
QString physicalKey(const PhysicalDiskItemResult& disk) {
    return disk.name + QChar(0) + disk.size + QChar(0) + disk.interfaceType;
}

}  // namespace PhysicalDiskDetails

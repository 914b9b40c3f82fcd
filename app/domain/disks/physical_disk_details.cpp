#include "domain/disks/physical_disk_details.h"

#include <QSet>
#include <algorithm>

#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"

namespace PhysicalDiskDetails {

namespace {

const QString kNoData = QStringLiteral("Нет данных");
constexpr qint64 kHotCelsius = 55;

QString countOr(const std::optional<qint64>& value) { return value ? QString::number(*value) : kNoData; }

QString bytesOr(const std::optional<qint64>& value) { return value ? formatBytes(*value) : kNoData; }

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
    if (!disk.wearPercent && !isHdd(disk)) missing.append(QStringLiteral("износ"));
    if (!disk.totalBytesWritten) missing.append(QStringLiteral("записанные данные"));
    if (!disk.totalBytesRead) missing.append(QStringLiteral("прочитанные данные"));
    return missing;
}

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
    tiles.append({QStringLiteral("Состояние"), health, healthTone(health), true});
    const std::optional<qint64> celsius = disk.temperatureCelsius;
    tiles.append({QStringLiteral("Температура"),
                  celsius ? QString::number(*celsius) + QStringLiteral("°C") : kNoData,
                  celsius && *celsius >= kHotCelsius ? Tone::Orange : Tone::Blue, !celsius});
    if (disk.wearPercent) {
        const qint64 remaining = std::clamp<qint64>(100 - *disk.wearPercent, 0, 100);
        tiles.append({QStringLiteral("Ресурс"), QString::number(remaining) + QLatin1Char('%'),
                      remaining >= 80 ? Tone::Green : Tone::Amber, false});
    } else {
        tiles.append({QStringLiteral("Ресурс"), kNoData, Tone::Indigo, true});
    }
    tiles.append({QStringLiteral("Наработка"),
                  disk.powerOnHours ? QString::number(*disk.powerOnHours) + QStringLiteral(" ч") : kNoData,
                  Tone::Blue, true});
    return tiles;
}

QList<Recommendation> recommendations(const PhysicalDiskItemResult& disk) {
    const QString health = localizedHealthStatus(disk.healthStatus);
    const qint64 readErrors = disk.readErrors.value_or(0);
    const qint64 writeErrors = disk.writeErrors.value_or(0);
    const bool hot = disk.temperatureCelsius && *disk.temperatureCelsius >= kHotCelsius;
    QList<Recommendation> lines;
    if (disk.criticalWarning && *disk.criticalWarning != 0) {
        lines.append({Tone::Red, QStringLiteral("warning"),
                      QStringLiteral("NVMe-контроллер передал критическое предупреждение: ") +
                          nvmeCriticalWarning(*disk.criticalWarning) +
                          QStringLiteral(". Немедленно сохраните важные данные.")});
    }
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
    if (health == QStringLiteral("Исправен") && readErrors == 0 && writeErrors == 0 && !hot) {
        lines.append(
            {Tone::Green, QStringLiteral("check_circle"),
             QStringLiteral("По доступным данным контроллера проблем не обнаружено. Периодически проверяйте "
                            "резервные копии важных файлов.")});
    }
    if (health == QStringLiteral("Недоступно") || health == QStringLiteral("Не определено")) {
        lines.append(
            {Tone::Grey, QStringLiteral("info"),
             QStringLiteral("ОС не сообщила итоговое состояние SMART. Доступные отдельные показатели не "
                            "подтверждают исправность или неисправность накопителя.")});
    }
    return lines;
}

QList<SmartRow> smartRows(const PhysicalDiskItemResult& disk) {
    const bool hdd = isHdd(disk);
    QList<SmartRow> rows;
    const auto counter = [&rows](const QString& label, const std::optional<qint64>& value) {
        rows.append({label, countOr(value), value.has_value(), !value});
    };
    rows.append({QStringLiteral("Объём накопителя"), disk.size, true, false});
    rows.append({QStringLiteral("Интерфейс подключения"), localizedInterfaceType(disk.interfaceType),
                 disk.interfaceType.compare(QLatin1String("unknown"), Qt::CaseInsensitive) != 0, true});
    rows.append({QStringLiteral("Рабочее состояние"), localizedOperationalStatus(disk.operationalStatus),
                 true, true});
    counter(QStringLiteral("Время работы, часов"), disk.powerOnHours);
    rows.append(
        {QStringLiteral("Износ, сообщает контроллер"),
         disk.wearPercent ? QString::number(*disk.wearPercent) + QStringLiteral("% использовано") : kNoData,
         disk.wearPercent.has_value(), true});
    rows.append({hdd ? QStringLiteral("Записано контроллером") : QStringLiteral("Всего записано (TBW)"),
                 bytesOr(disk.totalBytesWritten), disk.totalBytesWritten.has_value(), true});
    rows.append({QStringLiteral("Прочитано контроллером"), bytesOr(disk.totalBytesRead),
                 disk.totalBytesRead.has_value(), true});
    rows.append(
        {QStringLiteral("Температура"),
         disk.temperatureCelsius ? QString::number(*disk.temperatureCelsius) + QStringLiteral("°C") : kNoData,
         disk.temperatureCelsius.has_value(), !disk.temperatureCelsius});
    counter(QStringLiteral("Небезопасные выключения"), disk.unsafeShutdowns);
    if (disk.powerCycles)
        rows.append({QStringLiteral("Число включений"), QString::number(*disk.powerCycles), true, false});
    if (disk.availableSparePercent) {
        QString spare = QString::number(*disk.availableSparePercent);
        if (disk.spareThresholdPercent) {
            spare += QStringLiteral("% · порог ") + QString::number(*disk.spareThresholdPercent);
        }
        spare += QLatin1Char('%');
        rows.append({QStringLiteral("Доступный резерв NAND"), spare, true, true});
    }
    if (disk.criticalWarning) {
        rows.append({QStringLiteral("Критическое предупреждение NVMe"),
                     nvmeCriticalWarning(*disk.criticalWarning), true, true});
    }
    if (disk.mediaErrors)
        rows.append(
            {QStringLiteral("Ошибки носителя/данных"), QString::number(*disk.mediaErrors), true, false});
    if (disk.errorLogEntries) {
        rows.append(
            {QStringLiteral("Записи в журнале ошибок"), QString::number(*disk.errorLogEntries), true, false});
    }
    counter(QStringLiteral("Ошибки чтения контроллера"), disk.readErrors);
    counter(QStringLiteral("Ошибки записи контроллера"), disk.writeErrors);
    if (hdd) {
        counter(QStringLiteral("Циклы старт/стоп"), disk.startStopCycles);
        counter(QStringLiteral("Циклы загрузки головок"), disk.loadUnloadCycles);
    }
    return rows;
}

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

QString physicalKey(const PhysicalDiskItemResult& disk) {
    return disk.name + QChar(0) + disk.size + QChar(0) + disk.interfaceType;
}

}  // namespace PhysicalDiskDetails

#include "domain/health/health_service.h"

#include <algorithm>
#include <cmath>

namespace {

const QLatin1String kTrustedSource("core");
const QString kDisks = QStringLiteral("Состояние дисков");
const QString kProcessor = QStringLiteral("Процессор");
const QString kQuiet = QStringLiteral("Критических признаков нагрузки не обнаружено.");
const QString kNormalTemperature = QStringLiteral("Температура находится в обычном диапазоне.");
const QString kHotExplanation = QStringLiteral(
    "Температура выше 55°C. Проверьте охлаждение, свободный доступ воздуха и кабель/док-станцию.");
const QString kCoolDown = QStringLiteral("Снизьте нагрузку и проверьте охлаждение.");

qint64 roundedHalfAway(double value) { return static_cast<qint64>(std::round(value)); }

template <typename T>
bool isTrusted(const std::optional<T>& input) {
    return input && input->source == kTrustedSource;
}

// Free space and memory share one set of bands.
int shareScore(qint64 percent) {
    if (percent >= 20) return 100;
    if (percent >= 10) return 82;
    if (percent >= 5) return 60;
    return 35;
}

// Bands tested from the best down; a bound belongs to the better band.
int upperBoundScore(double value, double best, double good, double fair) {
    if (value <= best) return 100;
    if (value <= good) return 82;
    if (value <= fair) return 60;
    return 35;
}

QString percentText(qint64 value) { return QString::number(value) + QLatin1Char('%'); }
SentenceTemplate percentValue(qint64 value) { return SentenceTemplate::plain(percentText(value)); }
SentenceTemplate degreesValue(qint64 value) {
    return SentenceTemplate::plain(QString::number(value) + QStringLiteral("°C"));
}

void addFreeSpace(const DiskScanResult& volumes, QList<HealthFactor>& factors) {
    qint64 total = 0;
    qint64 available = 0;
    for (const DiskItemResult& volume : volumes.items) {
        total += volume.totalBytes;
        available += volume.availableBytes;
    }
    if (volumes.items.isEmpty() || total <= 0) return;
    // Not clamped: a volume may report more free space than its size.
    const qint64 percent =
        roundedHalfAway(static_cast<double>(available) * 100.0 / static_cast<double>(total));
    factors.append({QStringLiteral("Свободное место системных дисков"), kDisks, percentValue(percent),
                    shareScore(percent),
                    QStringLiteral("Свободное место влияет на обновления, кэширование и стабильность ОС."),
                    percent >= 10
                        ? QStringLiteral("Критического дефицита свободного места не обнаружено.")
                        : QStringLiteral("Проверьте крупные файлы и безопасные категории очистки.")});
}

void addStartup(const StartupScanResult& startup, QList<HealthFactor>& factors) {
    const auto highImpact = std::count_if(startup.items.begin(), startup.items.end(), [](const auto& item) {
        return item.enabled && item.impact == QLatin1String("high");
    });
    const int score = std::clamp(100 - 12 * static_cast<int>(highImpact), 40, 100);
    factors.append({QStringLiteral("Автозагрузка"), QStringLiteral("Автозагрузка"),
                    SentenceTemplate::counted(QStringLiteral("{count} элементов"),
                                              QStringLiteral("{count} элемент"), startup.items.size()),
                    score, QStringLiteral("Учитываются только включённые элементы с высоким влиянием."),
                    highImpact >= 1 ? QStringLiteral("Проверьте программы с высоким влиянием на запуск.")
                                    : QStringLiteral("Элементов с высоким влиянием на запуск не найдено.")});
    if (!startup.performance || startup.performance->bootDurationMs <= 0) return;
    const qint64 seconds = roundedHalfAway(static_cast<double>(startup.performance->bootDurationMs) / 1000.0);
    int bootScore = 35;
    if (seconds <= 45) {
        bootScore = 100;
    } else if (seconds <= 90) {
        bootScore = 82;
    } else if (seconds <= 150) {
        bootScore = 60;
    }
    factors.append(
        {QStringLiteral("Время загрузки Windows"), QStringLiteral("Журнал производительности Windows"),
         SentenceTemplate::counted(QStringLiteral("{count} сек."), QString(), seconds), bootScore,
         QStringLiteral("Фактическое время последней загрузки получено из системного события Windows, "
                        "а не рассчитано по числу программ."),
         seconds > 90 ? QStringLiteral("Проверьте программы автозагрузки и состояние системного диска.")
                      : QStringLiteral("Последняя загрузка Windows укладывается в обычный диапазон.")});
}

void addMemoryAndProcessor(const SystemMonitorSnapshot& snapshot, QList<HealthFactor>& factors) {
    if (snapshot.memoryTotalBytes > 0) {
        const qint64 percent =
            std::clamp<qint64>(roundedHalfAway(static_cast<double>(snapshot.memoryAvailableBytes) * 100.0 /
                                               static_cast<double>(snapshot.memoryTotalBytes)),
                               0, 100);
        factors.append({QStringLiteral("Память"), QStringLiteral("Память"), percentValue(percent),
                        shareScore(percent), kQuiet,
                        percent >= 10 ? QStringLiteral("Доступной памяти достаточно для обычной работы.")
                                      : QStringLiteral("Память: безопасно разгрузить кэши Kalvor Ravirov")});
    }
    const double load = std::clamp(snapshot.cpuPercent, 0.0, 100.0);
    const bool busy = load > 85;
    factors.append({QStringLiteral("Высокая нагрузка на процессор"), kProcessor,
                    percentValue(roundedHalfAway(load)), upperBoundScore(load, 60, 85, 95),
                    busy ? QStringLiteral("Обнаружена высокая нагрузка или мало места на диске.") : kQuiet,
                    busy ? QStringLiteral("Проверьте активные приложения.")
                         : QStringLiteral("Нагрузка находится в обычном диапазоне.")});
    if (const std::optional<qint64> celsius = snapshot.cpuTemperatureCelsius) {
        const bool hot = *celsius > 85;
        factors.append({QStringLiteral("Температура CPU:"), kProcessor, degreesValue(*celsius),
                        upperBoundScore(static_cast<double>(*celsius), 75, 85, 95),
                        hot ? kHotExplanation : kQuiet, hot ? kCoolDown : kNormalTemperature});
    }
}

void addStorageTemperature(qint64 celsius, QList<HealthFactor>& factors) {
    const bool hot = celsius >= 56;
    factors.append({QStringLiteral("Температура накопителя"), kDisks, degreesValue(celsius),
                    upperBoundScore(static_cast<double>(celsius), 50, 60, 70), hot ? kHotExplanation : kQuiet,
                    hot ? kCoolDown : kNormalTemperature});
}

void addBattery(const SystemMonitorSnapshot& snapshot, QList<HealthFactor>& factors) {
    if (!snapshot.batteryHealthPercent) return;
    const qint64 health = std::clamp<qint64>(*snapshot.batteryHealthPercent, 0, 100);
    SentenceTemplate value = percentValue(health);
    if (snapshot.batteryCycleCount) {
        value =
            SentenceTemplate::counted(QStringLiteral("{share} · {count} циклов"),
                                      QStringLiteral("{share} · {count} цикл"), *snapshot.batteryCycleCount);
        value.values.append({QStringLiteral("{share}"), percentText(health)});
    }
    QString recommendation = QStringLiteral("Остаточная ёмкость батареи находится в обычном диапазоне.");
    if (health < 60) {
        recommendation =
            QStringLiteral("Батарея заметно изношена. Проверьте её состояние и запланируйте замену.");
    } else if (health < 80) {
        recommendation = QStringLiteral("Следите за временем автономной работы и ростом числа циклов.");
    }
    factors.append({QStringLiteral("Состояние батареи"), QStringLiteral("Батарея"), value,
                    health >= 80   ? 100
                    : health >= 60 ? 70
                                   : 45,
                    QStringLiteral("Остаточная ёмкость рассчитана ОС относительно проектной ёмкости. Текущий "
                                   "заряд не влияет на оценку здоровья."),
                    recommendation});
}

void addControllerStatus(const QList<PhysicalDiskItemResult>& disks, QList<HealthFactor>& factors) {
    qsizetype known = 0;
    bool bad = false;
    bool warn = false;
    for (const PhysicalDiskItemResult& disk : disks) {
        const QString status = disk.healthStatus.trimmed().toLower();
        if (status.isEmpty() || status == QLatin1String("unknown") ||
            status == QLatin1String("unavailable")) {
            continue;
        }
        ++known;
        bad = bad || status.contains(QLatin1String("fail")) || status.contains(QLatin1String("unhealthy")) ||
              status.contains(QLatin1String("critical"));
        warn = warn || status.contains(QLatin1String("warn")) || status.contains(QLatin1String("degrad"));
    }
    if (known == 0) return;
    QString explanation = QStringLiteral("Контроллеры накопителей не сообщили о проблемах.");
    if (bad) {
        explanation = QStringLiteral("Контроллер накопителя сообщил о проблемном состоянии.");
    } else if (warn) {
        explanation = QStringLiteral("Контроллер накопителя сообщил о состоянии, требующем внимания.");
    }
    factors.append(
        {QStringLiteral("SMART / состояние дисков"), kDisks,
         SentenceTemplate::plain(QString::number(known) + QLatin1Char('/') + QString::number(disks.size())),
         bad    ? 35
         : warn ? 60
                : 100,
         explanation,
         bad || warn ? QStringLiteral("Откройте подробное состояние дисков и подготовьте резервную копию.")
                     : QStringLiteral("Критических признаков состояния накопителей не обнаружено.")});
}

// The largest value a disk reports for FIELD; none when no disk reports it.
std::optional<qint64> largestReported(const QList<PhysicalDiskItemResult>& disks,
                                      std::optional<qint64> PhysicalDiskItemResult::*field) {
    std::optional<qint64> largest;
    for (const PhysicalDiskItemResult& disk : disks) {
        if (const std::optional<qint64> value = disk.*field)
            largest = std::max(largest.value_or(*value), *value);
    }
    return largest;
}

void addPhysicalDisks(const QList<PhysicalDiskItemResult>& disks, bool snapshotHasStorageTemperature,
                      QList<HealthFactor>& factors) {
    addControllerStatus(disks, factors);
    if (const std::optional<qint64> wear = largestReported(disks, &PhysicalDiskItemResult::wearPercent)) {
        factors.append({QStringLiteral("Износ, сообщает контроллер"), kDisks, percentValue(*wear),
                        upperBoundScore(static_cast<double>(*wear), 20, 50, 80),
                        QStringLiteral("Показатель износа получен от контроллера накопителя."),
                        *wear > 50
                            ? QStringLiteral("Подготовьте резервную копию и следите за ресурсом накопителя.")
                            : QStringLiteral("Ресурс накопителя находится в обычном диапазоне.")});
    }
    const std::optional<qint64> celsius = largestReported(disks, &PhysicalDiskItemResult::temperatureCelsius);
    if (!snapshotHasStorageTemperature && celsius) {
        const bool warm = *celsius > 55;
        factors.append({QStringLiteral("Температура накопителя"), kDisks, degreesValue(*celsius),
                        upperBoundScore(static_cast<double>(*celsius), 50, 60, 70),
                        warm ? QStringLiteral("Температура накопителя выше обычного диапазона.")
                             : QStringLiteral("Температура накопителя получена от контроллера."),
                        warm ? kCoolDown : kNormalTemperature});
    }
    qint64 errors = 0;
    for (const PhysicalDiskItemResult& disk : disks) {
        errors += disk.readErrors.value_or(0) + disk.writeErrors.value_or(0);
    }
    if (errors > 0) {
        factors.append({QStringLiteral("Ошибки чтения контроллера"), kDisks,
                        SentenceTemplate::plain(QString::number(errors)), 35,
                        QStringLiteral("Контроллер накопителя сообщил об ошибках чтения или записи."),
                        QStringLiteral("Подготовьте резервную копию и откройте подробные данные SMART.")});
    }
}

void addStability(const StabilityReport& report, QList<HealthFactor>& factors) {
    const auto hasSeverity = [&report](const QLatin1String severity) {
        return std::any_of(
            report.findings.begin(), report.findings.end(),
            [severity](const StabilityFinding& finding) { return finding.severity == severity; });
    };
    int score = 100;
    if (hasSeverity(QLatin1String("critical"))) {
        score = 35;
    } else if (hasSeverity(QLatin1String("error"))) {
        score = 60;
    } else if (!report.findings.isEmpty()) {
        score = 82;
    }
    factors.append(
        {QStringLiteral("Сбои и стабильность"), QStringLiteral("Сбои и стабильность"),
         SentenceTemplate::plain(QString::number(report.findings.size())), score, report.note,
         report.findings.isEmpty()
             ? QStringLiteral("Критических событий для анализа не обнаружено.")
             : QStringLiteral("Если один и тот же сбой повторяется, отправьте разработчику приложения "
                              "время и название события.")});
}

}  // namespace

int HealthAssessment::score() const {
    if (factors.isEmpty()) return 0;
    double sum = 0;
    for (const HealthFactor& factor : factors) sum += factor.score;
    return static_cast<int>(
        std::clamp<qint64>(roundedHalfAway(sum / static_cast<double>(factors.size())), 0, 100));
}

QString HealthAssessment::level() const {
    if (factors.isEmpty()) return QStringLiteral("Нет данных");
    const int value = score();
    if (value >= 85) return QStringLiteral("Хорошее");
    if (value >= 65) return QStringLiteral("Требует внимания");
    return QStringLiteral("Критическое");
}

HealthAssessment HealthService::assess(const std::optional<DiskScanResult>& volumes,
                                       const std::optional<SystemMonitorSnapshot>& snapshot,
                                       const std::optional<PhysicalDiskScanResult>& physicalDisks,
                                       const std::optional<StabilityReport>& stability,
                                       const std::optional<StartupScanResult>& startup) {
    HealthAssessment assessment;
    QList<HealthFactor>& factors = assessment.factors;
    if (isTrusted(volumes)) addFreeSpace(*volumes, factors);
    if (isTrusted(startup)) addStartup(*startup, factors);
    const bool trustedSnapshot = isTrusted(snapshot);
    if (trustedSnapshot) {
        addMemoryAndProcessor(*snapshot, factors);
        if (snapshot->storageTemperatureCelsius)
            addStorageTemperature(*snapshot->storageTemperatureCelsius, factors);
        addBattery(*snapshot, factors);
    }
    if (isTrusted(physicalDisks) && !physicalDisks->items.isEmpty()) {
        addPhysicalDisks(physicalDisks->items,
                         trustedSnapshot && snapshot->storageTemperatureCelsius.has_value(), factors);
    }
    if (stability && stability->source == QLatin1String("os-readonly")) addStability(*stability, factors);
    return assessment;
}

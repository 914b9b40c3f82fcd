/*
 * Turns stability findings into what the page shows, with functions that keep no state beyond the
 * constant period list. findingsForPeriod() narrows a list, groups() gathers one by kind and
 * application, and summaryTitle() reads those groups, while counts() works on single findings.
 * presentation() and guidance() choose their texts by the kind string, and an unknown kind falls
 * to their last return. unavailableState() goes by words found in a note instead.
 */
#include "domain/health/stability_overview.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

namespace StabilityOverview {

namespace {

using std::chrono::seconds;

}  // namespace

// The order matters beyond display: period() falls back to index 1, so the 7-day entry has to stay
// second. The list is static, which keeps the references period() hands out valid.
const QList<Period>& periods() {
    static const QList<Period> list = {
        {QStringLiteral("1d"), QStringLiteral("За сутки"), QStringLiteral("сутки"), seconds(86'400)},
        {QStringLiteral("7d"), QStringLiteral("За 7 дней"), QStringLiteral("7 дней"), seconds(604'800)},
        {QStringLiteral("30d"), QStringLiteral("За 30 дней"), QStringLiteral("30 дней"), seconds(2'592'000)},
        {QStringLiteral("all"), QStringLiteral("Всё время"), QStringLiteral("всё время"), seconds(0)},
    };
    return list;
}

const Period& period(const QString& value) {
    for (const Period& entry : periods()) {
        if (entry.value == value) return entry;
    }
    return periods().at(1);
}

// Counts back from NOW by elapsed time, not by calendar days: with "1d" the cut-off is 86,400 s
// earlier, and a finding exactly at the cut-off stays. A time text without an offset is read as
// local time, and the comparison is between instants.
QList<StabilityFinding> findingsForPeriod(const QList<StabilityFinding>& findings, const QString& value,
                                          std::chrono::system_clock::time_point now) {
    const Period& chosen = period(value);
    // Zero means no limit; without this return the cut-off would be NOW itself and drop the dated
    // findings before it.
    if (chosen.length == seconds(0)) return findings;
    const qint64 nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QDateTime cutOff = QDateTime::fromMSecsSinceEpoch(nowMs - chosen.length.count() * 1000);
    QList<StabilityFinding> kept;
    for (const StabilityFinding& finding : findings) {
        const QDateTime time = QDateTime::fromString(finding.time, Qt::ISODateWithMs);
        if (!time.isValid() || time >= cutOff) kept.append(finding);
    }
    return kept;
}

// Works in three steps: gather, sort inside each group, sort the groups. The inner sort has to
// come first, since the outer one compares latest(), which is simply the first finding. A group is
// created with a finding in it, so none is empty and latest() is valid.
QList<Group> groups(const QList<StabilityFinding>& findings) {
    QList<Group> result;
    QHash<QString, qsizetype> positions;
    for (const StabilityFinding& finding : findings) {
        // The null character keeps the two parts apart: without it, kind "ab" with application "c"
        // and kind "a" with application "bc" would share a key.
        const QString key = finding.kind + QChar(0) + finding.application;
        const auto found = positions.constFind(key);
        if (found == positions.constEnd()) {
            // Holds an index, not a pointer, as the result may move its groups when it grows. The
            // indexes are good only until the groups are sorted.
            positions.insert(key, result.size());
            result.append(Group{{finding}});
        } else {
            result[*found].findings.append(finding);
        }
    }
    // Compares the texts, which follows time as long as they share one form with the year first.
    // Equal times keep the order they came in.
    const auto newerTime = [](const StabilityFinding& a, const StabilityFinding& b) {
        return a.time > b.time;
    };
    for (Group& group : result) std::stable_sort(group.findings.begin(), group.findings.end(), newerTime);
    std::stable_sort(result.begin(), result.end(),
                     [](const Group& a, const Group& b) { return a.latest().time > b.latest().time; });
    return result;
}

// Serves the title and the counts alike; presentation() marks the same two kinds red, so a new
// restart kind has to be added in both places.
bool isRestart(const QString& kind) {
    return kind == QLatin1String("restart") || kind == QLatin1String("panic");
}

// Counts groups, not findings: three panics of one application form one group and give the
// singular title. Restarts take precedence, so with one restart group and five crash groups the
// crashes go unmentioned. An empty list reaches the last return with a count of 0.
SentenceTemplate summaryTitle(const QList<Group>& groups) {
    const auto restarts = std::count_if(groups.begin(), groups.end(),
                                        [](const Group& group) { return isRestart(group.latest().kind); });
    if (restarts == 1) return {QStringLiteral("Обнаружен аварийный перезапуск"), {}, {}};
    if (restarts > 1) {
        return SentenceTemplate::counted(QStringLiteral("Обнаружено аварийных перезапусков: {count}"),
                                         QString(), restarts);
    }
    if (groups.size() == 1) return {QStringLiteral("Обнаружен один сбой приложения"), {}, {}};
    return SentenceTemplate::counted(QStringLiteral("Сбоев приложений: {count}"), QString(), groups.size());
}

// Counts single findings, unlike the title. Each lands in exactly one counter, so the three add up
// to the list's size.
Counts counts(const QList<StabilityFinding>& findings) {
    Counts result;
    for (const StabilityFinding& finding : findings) {
        if (isRestart(finding.kind)) {
            ++result.restarts;
        } else if (finding.kind == QLatin1String("crash")) {
            ++result.crashes;
        } else {
            ++result.others;
        }
    }
    return result;
}

Presentation presentation(const QString& kind) {
    if (kind == QLatin1String("restart")) {
        return {QStringLiteral("restart_alt"), true,
                QStringLiteral("Windows перезапустилась неожиданно. Если это повторяется, проверьте питание, "
                               "обновления системы и драйверы.")};
    }
    if (kind == QLatin1String("panic")) {
        return {QStringLiteral("error"), true,
                QStringLiteral(
                    "macOS перезапустилась аварийно. Если это повторяется, установите обновления macOS "
                    "и отключите недавно подключённые устройства.")};
    }
    if (kind == QLatin1String("crash")) {
        return {
            QStringLiteral("app_blocking"), false,
            QStringLiteral("Приложение завершилось неожиданно. Обновите его и попробуйте открыть снова; при "
                           "повторении обратитесь к разработчику приложения.")};
    }
    // Reached by any kind not named above, an empty one included.
    return {
        QStringLiteral("report_problem"), false,
        QStringLiteral("macOS записала критическое событие. Откройте подробности, если оно повторяется или "
                       "совпадает со сбоем компьютера.")};
}

// Only the third text depends on COUNT: 1 gives the wording for a single event, 2 or more the one
// for a repeated event.
Guidance guidance(const QString& kind, qsizetype count) {
    const bool repeated = count > 1;
    if (kind == QLatin1String("restart")) {
        return {
            QStringLiteral("Windows была перезапущена без обычного завершения работы."),
            QStringLiteral("Проверьте питание, заряд, подключённые устройства и обновления драйверов."),
            repeated
                ? QStringLiteral("Событие повторяется — сохраните работу и проверьте питание/драйверы в "
                                 "ближайшее время.")
                : QStringLiteral("Если это произошло один раз после отключения питания, обычно достаточно "
                                 "наблюдать.")};
    }
    if (kind == QLatin1String("panic")) {
        return {
            QStringLiteral("macOS перезапустилась аварийно."),
            QStringLiteral(
                "Установите обновления macOS и временно отключите недавно подключённые устройства."),
            repeated
                ? QStringLiteral("Повторяющиеся panic требуют проверки обновлений и совместимости периферии.")
                : QStringLiteral("Единичный panic не означает поломку, если работа дальше стабильна.")};
    }
    if (kind == QLatin1String("crash")) {
        return {QStringLiteral("Одно из приложений завершилось неожиданно; системные данные не изменялись."),
                QStringLiteral("Обновите это приложение и повторите действие, при котором произошёл сбой."),
                repeated
                    ? QStringLiteral("Если один и тот же сбой повторяется, отправьте разработчику приложения "
                                     "время и название события.")
                    : QStringLiteral("Единичный сбой приложения обычно не требует исправления macOS.")};
    }
    return {
        QStringLiteral("macOS сохранила критическое событие, но Kalvor не выполняет автоматическое "
                       "исправление без вашего подтверждения."),
        QStringLiteral(
            "Сопоставьте время события с заметной проблемой и установите доступные обновления ОС."),
        repeated
            ? QStringLiteral("Повторяющиеся события стоит изучить по источнику в технических сведениях ниже.")
            : QStringLiteral("Если проблема не повторяется, достаточно оставить запись для наблюдения.")};
}

// The first match wins, so a note with words of two branches gets the earlier state. The note is
// lowercased and searched for fragments: "Access denied" is found by "access", and "служб" fits
// both "служба" and "службы".
UnavailableState unavailableState(const QString& note) {
    const QString lower = note.toLower();
    const auto mentions = [&lower](const QString& russian, const QLatin1String english) {
        return lower.contains(russian) || lower.contains(english);
    };
    if (mentions(QStringLiteral("доступ"), QLatin1String("access"))) {  // no-translation
        return {QStringLiteral("lock"), QStringLiteral("Журнал событий временно недоступен"),
                QStringLiteral(
                    "Windows не предоставила доступ к одному или нескольким журналам. Это не означает, "
                    "что событий не было."),
                QStringLiteral("Запускать Kalvor Ravirov от имени администратора не требуется — подождите и "
                               "повторите чтение.")};
    }
    if (mentions(QStringLiteral("служб"), QLatin1String("service"))) {  // no-translation
        return {QStringLiteral("settings_ethernet"),
                QStringLiteral("Служба журнала событий Windows недоступна"),
                QStringLiteral("Windows сейчас не отвечает на безопасный запрос к системному журналу."),
                QStringLiteral("Проверьте, что Windows полностью запущена, и повторите попытку. Журналы не "
                               "изменялись.")};
    }
    if (mentions(QStringLiteral("время ожидания"), QLatin1String("timeout"))) {  // no-translation
        return {QStringLiteral("timer"), QStringLiteral("Чтение журналов заняло слишком много времени"),
                QStringLiteral("Kalvor остановил только чтение, чтобы не задерживать работу компьютера."),
                QStringLiteral("Повторите попытку позже; системные журналы и файлы не затрагивались.")};
    }
    // Without a match the note itself is shown, in its original case; the note
    // StabilityService::collect() gives for a missing home folder ends here. An empty note is
    // replaced by a fixed sentence.
    return {QStringLiteral("health_and_safety"), QStringLiteral("Данные стабильности недоступны"),
            note.isEmpty() ? QStringLiteral("Повторите чтение системных журналов.") : note,
            QStringLiteral("Kalvor работает с журналами только в режиме чтения.")};
}

}  // namespace StabilityOverview

/*
 * Turns raw paths and status words into the text that pages display. The label functions each keep
 * a constant table, built on the first call, and read it through lookUp, where the caller decides
 * what a miss answers. Keys are lower case except for the startup sources, which are matched
 * exactly as spelled, so the other functions lower-case their input first. No call depends on an
 * earlier one.
 */
#include "l10n/display_labels.h"

#include <QHash>
#include <QSet>

namespace {

QString lookUp(const QHash<QString, QString>& labels, const QString& key, const QString& fallback) {
    return labels.value(key, fallback);
}

}  // namespace

QString displayPath(const QString& path) {
    // This test must come before the next, because "\\?\UNC\" also begins with "\\?\":
    // "\\?\UNC\srv\docs" becomes "\\srv\docs" here, but would end as "UNC\srv\docs" below.
    if (path.startsWith(u"\\\\?\\UNC\\")) return QStringLiteral("\\\\") + path.mid(8);
    if (path.startsWith(u"\\\\?\\") || path.startsWith(u"\\??\\")) return path.mid(4);
    return path;
}

QString displayFileName(const QString& path) {
    const QString shown = displayPath(path);
    const qsizetype separator = std::max(shown.lastIndexOf(u'/'), shown.lastIndexOf(u'\\'));
    // Without a separator both searches give -1, so the whole text is kept; a path that ends in a
    // separator gives an empty name.
    return shown.mid(separator + 1);
}

QString localizedRisk(const QString& risk) {
    static const QHash<QString, QString> labels{
        {"low", "Низкий"}, {"medium", "Средний"}, {"high", "Высокий"}, {"unknown", "Не измерено"}};
    return lookUp(labels, risk.toLower(), risk);
}

QString localizedStartupSource(const QString& source) {
    static const QHash<QString, QString> labels{
        {"System LaunchDaemons", "Системные службы"},
        {"System LaunchAgents", "Системные агенты"},
        {"User LaunchAgents", "Агенты пользователя"},
        {"User autostart", "Автозагрузка пользователя"},
        {"XDG Autostart", "Автозагрузка пользователя (XDG)"},
        {"User systemd services", "Пользовательские службы systemd"},
        {"Startup folder", "Папка автозагрузки"},
        {"Common Startup folder", "Общая папка автозагрузки"},
    };
    return lookUp(labels, source, source);
}

QString localizedSource(const QString& source) {
    static const QHash<QString, QString> labels{
        {"allowlisted_core", "Проверенный системный план"},
        {"core", "Нативный модуль"},
        {"helper", "Защищённый модуль"},
        {"secure_helper", "Защищённый модуль"},
        {"fixture", "Тестовые данные"},
        {"unavailable", "Недоступно"},
    };
    // A miss answers a general text, so an unlisted identifier does not reach the page.
    return lookUp(labels, source.toLower(), QStringLiteral("Системные данные"));
}

QString localizedHealthStatus(const QString& status) {
    static const QHash<QString, QString> labels{
        {"not supported", "Недоступно"},
        {"unsupported", "Недоступно"},
        {"not available", "Недоступно"},
        {"unavailable", "Недоступно"},
        {"verified", "Исправен"},
        {"ok", "Исправен"},
        {"healthy", "Исправен"},
        {"warning", "Требует внимания"},
        {"failed", "Обнаружена неисправность"},
        {"unknown", "Не определено"},
    };
    // Trimming and lower-casing serve the lookup alone; an unlisted status comes back with its own
    // case and spaces.
    return lookUp(labels, status.trimmed().toLower(), status);
}

QString localizedOperationalStatus(const QString& status) {
    static const QHash<QString, QString> labels{{"yes", "Подключён"},
                                                {"no", "Не подключён"},
                                                {"online", "В работе"},
                                                {"offline", "Не в сети"},
                                                {"unknown", "Не определено"}};
    return lookUp(labels, status.toLower(), status);
}

bool diskHealthReportsProblem(const QString& status) {
    static const QSet<QString> problems{"warning",  "failed",   "unhealthy",
                                        "critical", "degraded", "predictive failure"};
    // Normalised as in localizedHealthStatus, so " FAILED " matches in both. An empty or unlisted
    // status counts as no problem.
    return problems.contains(status.trimmed().toLower());
}

/*
 * Maps a cleanup rule id to a fixed piece of advice: a recommended flag and a note for the user.
 * The records are constants of this file, and a lookup table built on first use points to them,
 * with one general record for ids it does not hold.
 */
#include "domain/cleanup/smart_cleanup_policy.h"

#include <QHash>

namespace {

// The flag also steers the accounting: a path found by any recommended rule is summed as
// recommended, otherwise as optional.
const SmartCleanupAdvice kBrowserCache{
    true, QStringLiteral("Веб-страницы при следующем открытии загрузятся заново.")};
const SmartCleanupAdvice kUserTemp{
    true, QStringLiteral(
              "В Windows файлы моложе 7 дней исключены. Работающие и изменившиеся файлы будут пропущены.")};
const SmartCleanupAdvice kApplicationCache{
    true, QStringLiteral("Кэш приложений восстановится при следующем запуске.")};
const SmartCleanupAdvice kDeveloperCache{
    false, QStringLiteral("Кэш сборки Go и HTTP-кэш NuGet старше 7 дней. Следующая сборка или восстановление "
                          "пакетов могут потребовать время и сеть.")};
// Four rules of two platforms point to this record, so a change of its flag or note reaches all of
// them.
const SmartCleanupAdvice kRebuiltCache{true, QStringLiteral("Кэш будет создан заново при необходимости.")};
const SmartCleanupAdvice kCookies{false, QStringLiteral("Возможен выход из учётных записей на сайтах.")};
const SmartCleanupAdvice kHistory{
    false, QStringLiteral("История посещений и записей о загрузках исчезнет. Скачанные файлы останутся.")};
const SmartCleanupAdvice kSessions{
    false, QStringLiteral("Восстановить прежние вкладки после закрытия браузера может быть невозможно.")};
const SmartCleanupAdvice kLogs{false,
                               QStringLiteral("Журналы могут понадобиться для диагностики неполадок.")};
// The answer for ids without a table entry; it is not recommended, so a new rule stays optional
// until it gets an entry.
const SmartCleanupAdvice kOther{false, QStringLiteral("Проверьте состав категории перед включением.")};

const QHash<QString, const SmartCleanupAdvice*>& adviceByRule() {
    // Built once, on the first call. It holds addresses, so the records must outlive it, which
    // their file-level lifetime ensures.
    static const QHash<QString, const SmartCleanupAdvice*> table{
        {QStringLiteral("browser_cache"), &kBrowserCache},
        {QStringLiteral("user_temp"), &kUserTemp},
        {QStringLiteral("windows_application_cache"), &kApplicationCache},
        {QStringLiteral("windows_developer_cache"), &kDeveloperCache},
        {QStringLiteral("macos_user_cache"), &kRebuiltCache},
        {QStringLiteral("macos_xcode_cache"), &kRebuiltCache},
        {QStringLiteral("linux_user_cache"), &kRebuiltCache},
        {QStringLiteral("linux_thumbnail_cache"), &kRebuiltCache},
        {QStringLiteral("browser_cookies"), &kCookies},
        {QStringLiteral("browser_history"), &kHistory},
        {QStringLiteral("browser_sessions"), &kSessions},
        {QStringLiteral("macos_user_logs"), &kLogs},
        {QStringLiteral("linux_user_logs"), &kLogs},
    };
    return table;
}

}  // namespace

const SmartCleanupAdvice& smartCleanupAdvice(const QString& ruleId) {
    // The fallback is a valid address, so the dereference never meets a null pointer, and the
    // returned reference stays good for the whole run of the program.
    return *adviceByRule().value(ruleId, &kOther);
}

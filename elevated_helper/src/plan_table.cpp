/*
 * Maps each allow-listed command to one fixed plan: an action id, a Russian title, ordered steps,
 * a flag for whether an execution would change the system, and a closing note. Nothing here runs a
 * tool; judge() attaches the entry by address to a dry-run answer. Every entry is a static local,
 * built when its case is first reached and kept until the program ends, so the reference and any
 * pointer taken from it stay valid. The switch sees the enumerator alone, so a digest, index or
 * path inside a command cannot alter the text.
 */
#include "plan_table.h"

#include <cstdlib>

namespace helper {

// Callers share the one entry rather than getting a copy. judge() stores its address in
// HelperResponse::entry, so an entry that was a plain local instead of a static would leave that
// pointer dangling.
const PlanEntry& plan_entry(HelperCommand command) {
    // A default label here would silence the missing-case warning that the note after the switch
    // relies on.
    switch (command) {
        // judge() compares the command text with "read_smart" to report that no elevation is
        // needed, and these steps accordingly contain no UAC request. A change to either has to be
        // matched in the other.
        case HelperCommand::read_smart: {
            // The braces fill the fields by position: action id, then title, steps, changes_system
            // and recovery. Title and recovery are both string views, so exchanging them would
            // still compile.
            static const PlanEntry entry{
                "storage.read_health",
                {"Чтение состояния накопителей",
                 {"Открыть read-only storage adapter", "Считать доступные health metrics",
                  "Пометить отсутствующие значения как unavailable"},
                 false,
                 "Операция только читает данные"}};
            return entry;
        }
        // A verify-only scan reports damage without repairing it, hence changes_system is false.
        // The repair is a command of its own with its own action id.
        case HelperCommand::run_sfc: {
            static const PlanEntry entry{
                "windows.sfc_scan",
                {"Проверка защищённых системных файлов",
                 {"Запросить UAC", "Запустить SFC в режиме verify-only", "Сохранить код завершения и журнал"},
                 false,
                 "Режим verify-only не исправляет и не заменяет файлы"}};
            return entry;
        }
        // Only the middle step differs from run_sfc: scannow repairs what it finds, and that turns
        // changes_system to true.
        case HelperCommand::run_sfc_repair: {
            static const PlanEntry entry{
                "windows.sfc_repair",
                {"Исправление защищённых системных файлов",
                 {"Запросить UAC", "Запустить SFC в режиме scannow", "Сохранить код завершения и журнал"},
                 true,
                 "SFC заменяет только повреждённые защищённые файлы Windows"}};
            return entry;
        }
        // CheckHealth only reports whether corruption has already been recorded for the image, so
        // it is the quick member of the DISM health commands and leaves the system as it was.
        case HelperCommand::run_dism: {
            static const PlanEntry entry{
                "windows.dism_health_scan",
                {"Проверка состояния Windows image",
                 {"Запросить UAC", "Запустить DISM CheckHealth", "Сохранить код завершения и журнал"},
                 false,
                 "CheckHealth не выполняет RestoreHealth"}};
            return entry;
        }
        // ScanHealth examines the component store itself and takes longer than CheckHealth, but it
        // still repairs nothing, so the flag stays false.
        case HelperCommand::run_dism_scan: {
            static const PlanEntry entry{
                "windows.dism_deep_scan",
                {"Глубокая проверка образа Windows",
                 {"Запросить UAC", "Запустить DISM ScanHealth", "Сохранить код завершения и журнал"},
                 false,
                 "ScanHealth не выполняет RestoreHealth"}};
            return entry;
        }
        // RestoreHealth both looks for corruption and repairs it, so unlike the two DISM checks
        // above this plan is marked as changing the system.
        case HelperCommand::run_dism_repair: {
            static const PlanEntry entry{
                "windows.dism_repair",
                {"Восстановление образа Windows",
                 {"Запросить UAC", "Запустить DISM RestoreHealth", "Сохранить код завершения и журнал"},
                 true,
                 "DISM восстановит компоненты Windows из разрешённого источника"}};
            return entry;
        }
        // The read-only half of a pair: it reports on the component store, while
        // cleanup_component_store is the command that removes anything.
        case HelperCommand::analyze_component_store: {
            static const PlanEntry entry{
                "windows.component_store_analysis",
                {"Анализ хранилища компонентов Windows",
                 {"Запросить UAC", "Запустить DISM AnalyzeComponentStore", "Показать отчёт Windows"},
                 false,
                 "Анализ не удаляет компоненты"}};
            return entry;
        }
        // The note rules out ResetBase, which matters to the reader because that switch would make
        // installed updates impossible to uninstall. The flag is true even so, since superseded
        // component versions are removed.
        case HelperCommand::cleanup_component_store: {
            static const PlanEntry entry{
                "windows.component_store_cleanup",
                {"Штатная очистка хранилища компонентов Windows",
                 {"Запросить UAC", "Запустить DISM StartComponentCleanup", "Показать отчёт Windows"},
                 true,
                 "DISM удаляет устаревшие версии компонентов без 30-дневного ожидания; ResetBase не "
                 "используется"}};
            return entry;
        }
        // The /A switch makes defrag analyse the volume and stop there. Swapping it for /O would
        // make both the flag and the note untrue.
        case HelperCommand::analyze_system_drive: {
            static const PlanEntry entry{"windows.storage_optimization_analysis",
                                         {"Анализ оптимизации системного диска",
                                          {"Запросить UAC", "Запустить штатный defrag.exe с параметром /A",
                                           "Сохранить рекомендацию Windows без изменения тома"},
                                          false,
                                          "Анализ не дефрагментирует том и не запускает TRIM"}};
            return entry;
        }
        // With /O Windows picks the operation by media type, which is why one step names both HDD
        // defragmentation and SSD TRIM. The flag is true although no files are deleted: it covers
        // changes to the volume too.
        case HelperCommand::optimize_system_drive: {
            static const PlanEntry entry{
                "windows.storage_optimization",
                {"Оптимизация системного диска",
                 {"Запросить UAC", "Запустить штатный defrag.exe с параметром /O",
                  "Сохранить результат дефрагментации HDD или TRIM SSD"},
                 true,
                 "Windows выбирает подходящую операцию для типа носителя; файлы не удаляются"}};
            return entry;
        }
        // The flag means that something is written, not that the operation is risky: creating a
        // restore point protects the system and still counts as a change.
        case HelperCommand::create_restore_point: {
            static const PlanEntry entry{
                "windows.restore_point",
                {"Создание точки восстановления",
                 {"Проверить поддержку System Restore", "Запросить UAC",
                  "Создать точку изменения настроек Windows"},
                 true,
                 "Точка создаётся до опасных операций и может быть выбрана в System Restore"}};
            return entry;
        }
        // The text speaks of the chosen point without its number, because the entry is the same
        // for every number a command can carry. The restart is listed as a step since the rollback
        // finishes only with it.
        case HelperCommand::restore_point_sequence: {
            static const PlanEntry entry{
                "windows.system_restore",
                {"Откат к выбранной точке восстановления",
                 {"Проверить номер выбранной точки", "Запросить UAC",
                  "Передать Windows команду восстановления", "Перезапустить компьютер для завершения отката"},
                 true,
                 "Откат затронет системные файлы и настройки Windows; личные файлы не удаляются"}};
            return entry;
        }
        // Both profile scans, this one and the next, ask for administrator rights although they
        // only read; changes_system and the need for elevation are separate matters.
        case HelperCommand::scan_other_user_caches: {
            static const PlanEntry entry{"windows.other_user_cache_scan",
                                         {"Анализ терминальных профилей Windows",
                                          {"Запросить права администратора",
                                           "Найти только безопасные временные данные и кэши профилей Windows",
                                           "Сформировать список без удаления файлов"},
                                          false,
                                          "Проверка читает только разрешённые кэш-каталоги профилей"}};
            return entry;
        }
        // Distinguished from the scan above by its action id and by a total for each profile in
        // place of a list of files; it deletes nothing either.
        case HelperCommand::scan_terminal_profiles: {
            static const PlanEntry entry{"windows.terminal_profiles_inventory",
                                         {"Полный анализ терминальных профилей Windows",
                                          {"Запросить права администратора",
                                           "Измерить разрешённые временные файлы и кэши каждого профиля",
                                           "Показать итог по профилям без удаления файлов"},
                                          false,
                                          "Проверка только читает разрешённые кэш-каталоги профилей"}};
            return entry;
        }
        // The command also carries a destination, trash or permanent, which this function never
        // sees. The note is therefore conditional: files can be restored only when the Recycle Bin
        // was chosen. The first step checks the plan again because files may have changed since it
        // was confirmed.
        case HelperCommand::other_user_cleanup_execution: {
            static const PlanEntry entry{
                "windows.other_user_cache_cleanup",
                {"Очистка терминальных профилей Windows",
                 {"Повторно проверить подтверждённый план",
                  "Очистить только временные файлы и разрешённые кэши",
                  "Записать результат в локальный журнал"},
                 true,
                 "При выборе Корзины файлы можно восстановить штатными средствами Windows"}};
            return entry;
        }
        // A command for all profiles and one for the indices 499 and 12 get this same text, so it
        // must hold for any selection. As above, the promise of restoring files depends on the
        // Recycle Bin having been chosen.
        case HelperCommand::terminal_profiles_cleanup_execution: {
            static const PlanEntry entry{
                "windows.terminal_profiles_cleanup",
                {"Полная очистка терминальных профилей Windows",
                 {"Повторно измерить каждый профиль и сверить общий план",
                  "Очистить только подтверждённые временные файлы и кэши",
                  "Записать итог по всей ферме в локальный журнал"},
                 true,
                 "При выборе Корзины файлы можно восстановить штатными средствами Windows"}};
            return entry;
        }
        // The order of the steps matters: the affected services stop before their files are
        // deleted and come back afterwards. Only services that were running before are started
        // again, so one that was already stopped stays stopped.
        case HelperCommand::onec_server_cache_execution: {
            static const PlanEntry entry{
                "windows.onec_server_cache_cleanup",
                {"Очистка сеансового кэша сервера 1С",
                 {"Повторно сверить защищённый план сеансовых файлов",
                  "Остановить только затронутые службы агента 1С",
                  "Удалить только подтверждённые файлы snccntx*",
                  "Вернуть службы, которые были запущены до операции"},
                 true,
                 "Реестр кластера и srvinfo не затрагиваются; служба возвращается в исходное состояние"}};
            return entry;
        }
        // The export stands before the removal, because afterwards there would be no registry
        // branch left to back up. The same order holds in the three registration cleanups that
        // follow.
        case HelperCommand::msi_cleanup_product: {
            static const PlanEntry entry{
                "windows.msi_registration_cleanup",
                {"Исправление базы Windows Installer",
                 {"Проверить формат MSI ProductCode", "Найти только записи этого продукта",
                  "Экспортировать каждую ветку реестра в резервную копию",
                  "Удалить подтверждённые записи Windows Installer"},
                 true,
                 "REG-файлы сохраняются в ProgramData\\Kalvor Ravirov\\Backups\\Windows Installer"}};
            return entry;
        }
        // This plan requires a service that is already stopped and has no step that stops one,
        // unlike the 1C cache cleanup. Checking the ImagePath fingerprint beside the name tells
        // apart a service registered again under the same name with another path.
        case HelperCommand::service_registration_command: {
            static const PlanEntry entry{
                "windows.service_registration_cleanup",
                {"Удаление регистрации службы приложения",
                 {"Проверить точное имя службы и отпечаток ImagePath",
                  "Убедиться, что служба уже остановлена",
                  "Экспортировать ветку службы в REG-резервную копию",
                  "Удалить только подтверждённую службу через Service Control Manager"},
                 true,
                 "REG-копия сохраняется в ProgramData\\Kalvor Ravirov\\Backups\\Uninstall"}};
            return entry;
        }
        // Covers a single record; the batch form below has its own action id, so the two answers
        // can be told apart.
        case HelperCommand::uninstall_registration_command: {
            static const PlanEntry entry{
                "windows.uninstall_registration_cleanup",
                {"Очистка записи удаления программы",
                 {"Проверить, что запись относится к выбранному приложению",
                  "Экспортировать ветку HKLM в REG-резервную копию",
                  "Удалить только подтверждённую запись деинсталлятора"},
                 true,
                 "Резервная копия сохраняется в ProgramData\\Kalvor Ravirov\\Backups\\Uninstall"}};
            return entry;
        }
        // One entry answers for the whole batch, so the text cannot give the number of records.
        // Each branch goes to its own REG file, which allows one record to be restored without the
        // others.
        case HelperCommand::uninstall_registrations_command: {
            static const PlanEntry entry{
                "windows.uninstall_registration_cleanup_batch",
                {"Пакетное исправление записей удаления программ",
                 {"Повторно проверить каждую запись и её приложение",
                  "Экспортировать каждую ветку HKLM в отдельную REG-копию",
                  "Удалить только подтверждённые записи деинсталляторов"},
                 true,
                 "Резервные копии сохраняются в ProgramData\\Kalvor Ravirov\\Backups\\Uninstall"}};
            return entry;
        }
        // The step list is empty here, so code that reads plan.steps must not assume a first
        // element.
        case HelperCommand::machine_startup_command: {
            static const PlanEntry entry{"windows.startup_registry_change",
                                         {"Неизвестная операция", {}, false, "Операция не будет выполнена"}};
            return entry;
        }
    }
    // Every enumerator has its case above; the compiler warns when one is missing.
    std::abort();
}

}  // namespace helper

/*
 * Answers a command id with a fixed, user-facing description of what the tool would do. The step
 * lists come first, the kPlans table ties each id to a title, a step list, a recovery note and two
 * flags, and system_tool_plan looks the id up. Restore commands carry a point number, so they are
 * matched by prefix and number check before the table is searched, and they share one plan. The
 * data is constant with static storage, so callers get pointers into it and nothing is allocated
 * or freed.
 */
#include "plans/system_tool_plans.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace bridge {
namespace {

using Steps = std::array<std::string_view, 3>;

// The views and the span inside own nothing; they refer to string literals and to the step arrays
// of this namespace.
struct Entry {
    std::string_view id;
    SystemToolPlan plan;
};

// The step arrays have to stay at namespace scope, because a plan keeps only a span over its array
// and would dangle if the array went away. Steps fixes the length at three: a fourth string does
// not compile, while a missing one would leave an empty step in the list.
constexpr Steps kReadSmart = {"Найти доступные физические накопители",
                              "Считать доступные показатели SMART только для чтения",
                              "Показать состояние, температуру и ресурс, если их передала система"};
constexpr Steps kPermissionsAudit = {"Проверить доступ к утверждённым пользовательским каталогам",
                                     "Отметить недоступные защищённые расположения",
                                     "Показать рекомендацию без запроса и изменения разрешений"};
constexpr Steps kVerifyMacosVolume = {"Определить текущий системный том",
                                      "Запустить штатную проверку файловой системы без исправления",
                                      "Сохранить понятный результат проверки в локальном журнале"};
constexpr Steps kTimeMachineStatus = {"Прочитать текущий статус резервного копирования",
                                      "Показать время и состояние последней доступной операции",
                                      "Не запускать, не останавливать и не менять резервное копирование"};
constexpr Steps kInspectMacosStorage = {"Получить список подключённых томов",
                                        "Прочитать файловую систему, общий и свободный объём",
                                        "Сформировать локальный отчёт без изменения дисков"};
// Check-only counterpart of kRunSfcRepair. The two share their first step, so the second step and
// the changes_system flag in the table are what tell the user which of them alters files.
constexpr Steps kRunSfc = {"Запросить права администратора при запуске",
                           "Запустить SFC только в режиме проверки", "Сохранить код завершения и отчёт"};
constexpr Steps kRunSfcRepair = {"Запросить права администратора при запуске",
                                 "Запустить SFC в режиме восстановления",
                                 "Сохранить код завершения и отчёт Windows"};
// The three DISM health plans differ in their second step. The entries for this one and for
// kRunDismScan are marked as changing nothing; the kRunDismRepair entry is marked as a change.
constexpr Steps kRunDism = {"Запросить права администратора при запуске",
                            "Запустить DISM в режиме проверки состояния", "Сохранить код завершения и отчёт"};
constexpr Steps kRunDismScan = {"Запросить права администратора при запуске", "Запустить DISM ScanHealth",
                                "Сохранить код завершения и отчёт"};
constexpr Steps kRunDismRepair = {"Запросить права администратора при запуске",
                                  "Запустить DISM RestoreHealth", "Сохранить код завершения и отчёт Windows"};
constexpr Steps kAnalyzeComponentStore = {"Запросить права администратора",
                                          "Запустить DISM AnalyzeComponentStore", "Показать отчёт Windows"};
// The recovery note in the table says that ResetBase is not used; that switch would make the
// installed updates impossible to uninstall. The note has to stay in step with the arguments the
// tool is really given.
constexpr Steps kCleanupComponentStore = {"Запросить права администратора",
                                          "Запустить DISM StartComponentCleanup", "Показать отчёт Windows"};
constexpr Steps kCreateRestorePoint = {"Проверить поддержку восстановления системы",
                                       "Запросить права администратора при запуске",
                                       "Создать точку восстановления Kalvor Ravirov"};
constexpr Steps kAnalyzeSystemDrive = {"Определить системный том Windows",
                                       "Запустить штатный defrag.exe только в режиме анализа",
                                       "Сохранить рекомендацию Windows без изменения данных"};
// The /O switch lets defrag.exe choose the operation by media type, so one text has to cover both
// a hard disk and an SSD.
constexpr Steps kOptimizeSystemDrive = {
    "Определить тип системного тома средствами Windows",
    "Запустить штатную оптимизацию /O: дефрагментацию для HDD или TRIM для SSD",
    "Сохранить код завершения и отчёт Windows"};
// The Linux lists, like the macOS ones, end by telling what is shown or left untouched, in line
// with entries whose two flags are both false.
constexpr Steps kInspectLinuxDisks = {"Прочитать список накопителей, их тип и размер через штатный lsblk",
                                      "Показать только доступные точки подключения",
                                      "Не запрашивать SMART, не монтировать и не изменять диски"};
constexpr Steps kInspectLinuxStorage = {"Прочитать подключённые файловые системы",
                                        "Показать общий, занятый и свободный объём",
                                        "Не монтировать, не размонтировать и не изменять диски"};
constexpr Steps kVerifyLinuxPackages = {"Определить системный менеджер пакетов",
                                        "Проверить незавершённые операции и доступную целостность базы",
                                        "Показать результат без исправления и установки пакетов"};
constexpr Steps kLinuxJournalWarnings = {"Прочитать доступный пользовательский журнал systemd",
                                         "Показать последние предупреждения и ошибки",
                                         "Не очищать и не изменять системный журнал"};

// Four steps instead of three, so this list cannot be a Steps. The span in SystemToolPlan accepts
// an array of either length.
constexpr std::array<std::string_view, 4> kRestoreToPoint = {
    "Проверить номер выбранной точки", "Запросить права администратора при запуске",
    "Передать Windows выбранную точку восстановления", "Перезапустить компьютер для завершения отката"};

// Rows are filled by position: title, steps, changes_system, recovery, requires_elevation.
// Swapping the two flags still compiles, so check them by hand: run_sfc has false then true, as it
// changes nothing but needs administrator rights, while run_sfc_repair has true twice. Adjust the
// array size with the rows: too many rows do not compile, but too few leave blank entries whose
// empty id would match an empty command.
constexpr std::array<Entry, 19> kPlans = {{
    {"read_smart",
     {"Состояние накопителей", kReadSmart, false, "Проверка не изменяет данные и настройки накопителей",
      false}},
    {"permissions_audit",
     {"Права доступа", kPermissionsAudit, false, "Разрешения macOS не изменяются", false}},
    {"verify_macos_volume",
     {"Проверка диска macOS", kVerifyMacosVolume, false, "Проверка не изменяет файловую систему", false}},
    {"time_machine_status",
     {"Состояние Time Machine", kTimeMachineStatus, false,
      "Резервное копирование не изменяется и не запускается", false}},
    {"inspect_macos_storage",
     {"Сведения о хранилище", kInspectMacosStorage, false, "Операция только читает системные данные", false}},
    {"run_sfc",
     {"Проверка защищённых системных файлов", kRunSfc, false,
      "Проверка не исправляет и не заменяет системные файлы", true}},
    {"run_sfc_repair",
     {"Исправление системных файлов Windows", kRunSfcRepair, true,
      "Windows заменит только повреждённые защищённые файлы; рекомендуется заранее создать точку "
      "восстановления",
      true}},
    {"run_dism",
     {"Проверка состояния образа Windows", kRunDism, false, "Восстановление системного образа не запускается",
      true}},
    {"run_dism_scan",
     {"Глубокая проверка состояния образа Windows", kRunDismScan, false,
      "Глубокая проверка не исправляет системный образ", true}},
    {"run_dism_repair",
     {"Восстановление образа Windows", kRunDismRepair, true,
      "DISM восстановит компоненты Windows из разрешённого источника; рекомендуется заранее создать точку "
      "восстановления",
      true}},
    {"analyze_component_store",
     {"Анализ хранилища компонентов Windows", kAnalyzeComponentStore, false, "Анализ не удаляет компоненты",
      true}},
    {"cleanup_component_store",
     {"Штатная очистка хранилища компонентов Windows", kCleanupComponentStore, true,
      "DISM удаляет устаревшие версии компонентов без 30-дневного ожидания; ResetBase не используется",
      true}},
    {"create_restore_point",
     {"Создание точки восстановления", kCreateRestorePoint, true,
      "Точка будет доступна в средстве восстановления системы Windows", true}},
    {"analyze_system_drive",
     {"Анализ оптимизации системного диска", kAnalyzeSystemDrive, false,
      "Анализ не дефрагментирует том и не запускает TRIM", true}},
    {"optimize_system_drive",
     {"Оптимизация системного диска", kOptimizeSystemDrive, true,
      "Windows самостоятельно выбирает подходящую операцию; пользовательские файлы не удаляются", true}},
    {"inspect_linux_disks",
     {"Состояние накопителей Linux", kInspectLinuxDisks, false,
      "Операция только читает сведения, переданные Linux", false}},
    {"inspect_linux_storage",
     {"Сведения о хранилище Linux", kInspectLinuxStorage, false,
      "Операция только читает сведения файловых систем Linux", false}},
    {"verify_linux_packages",
     {"Проверка базы пакетов Linux", kVerifyLinuxPackages, false,
      "Проверка не изменяет пакеты, репозитории и системные файлы", false}},
    {"linux_journal_warnings",
     {"Предупреждения системы Linux", kLinuxJournalWarnings, false,
      "Журнал только читается; записи и настройки не меняются", false}},
}};

// Kept out of kPlans because its command has no single fixed id. One plan serves every point
// number, and its text does not name the number.
constexpr SystemToolPlan kRestorePlan = {
    "Откат к выбранной точке восстановления", kRestoreToPoint, true,
    "Откат затронет системные файлы и настройки Windows; личные файлы не удаляются", true};

// The colon belongs to the prefix, so what follows it must be the bare number.
constexpr std::string_view kRestorePrefix = "restore_to_point:";

// 1 to 10 digits, nothing else, naming a point from 1 to the largest 32-bit number.
bool is_restore_point_number(std::string_view digits) {
    // The length test bounds the sum below: ten digits reach at most 9999999999, which fits easily
    // in 64 bits. Leading zeros count toward the ten, so "0000000007" passes as 7 and the same
    // number with one more zero is refused.
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    // A 32-bit sum would wrap, turning 4294967297 into 1 and accepting it. In 64 bits the value
    // stays exact and fails the upper limit.
    std::uint64_t value = 0;
    for (const char digit : digits) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    return value != 0 && value <= std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

// The pointer refers to a constant that lives as long as the program, so the caller may keep it
// and must not free it. Null means the command has no plan.
const SystemToolPlan* system_tool_plan(std::string_view command) {
    // The first substr clamps for a command shorter than the prefix. The second runs only after
    // the prefix matched, so its start is never past the end, where substr would throw. A bare
    // "restore_to_point:" leaves an empty number, which is refused; a bad number falls through to
    // the table, finds no equal id and gives null.
    if (command.substr(0, kRestorePrefix.size()) == kRestorePrefix &&
        is_restore_point_number(command.substr(kRestorePrefix.size()))) {
        return &kRestorePlan;
    }
    // Whole ids are compared, case included, and the first match wins, so a second row with the
    // same id would never be reached.
    const auto found =
        std::find_if(kPlans.begin(), kPlans.end(), [&](const Entry& entry) { return entry.id == command; });
    return found == kPlans.end() ? nullptr : &found->plan;
}

}  // namespace bridge

/*
 * Resolves a label key to the text to show and keeps the table of fallback texts behind it. A
 * lookup tries the map the caller hands in first and turns to the table only for a key that map
 * lacks, so a partly filled or empty map still gives a text for each key of the table. The choice
 * is made key by key, which means pushed and built-in texts can stand side by side on the panel.
 * Nothing here stores the pushed map or writes to it, and the table does not change once it is
 * built.
 */
#include "monitor/monitor_labels.h"

// The built-in texts are shown as they stand until the application pushes its
// translated labels; the host itself translates nothing.
const MonitorStrings& builtInMonitorLabels() {
    // Built on the first call and kept until the program ends; a function-local static is
    // initialised once even when threads race for it, and it is ready for a caller that runs while
    // other globals are still being set up. The map sorts by key, so the order of the entries has
    // no effect, but each key should appear once. The literals become QString as UTF-8, so the
    // Cyrillic text has to stay in that encoding.
    static const MonitorStrings labels{
        {"bytes", "Б"},                                                                 // no-translation
        {"kilobytes", "КБ"},                                                            // no-translation
        {"megabytes", "МБ"},                                                            // no-translation
        {"gigabytes", "ГБ"},                                                            // no-translation
        {"terabytes", "ТБ"},                                                            // no-translation
        {"application", "Приложение"},                                                  // no-translation
        {"per_second", "/с"},                                                           // no-translation
        {"control_heading", "КОНТРОЛЬ СИСТЕМЫ"},                                        // no-translation
        {"control_loading", "Получаем системные данные…"},                              // no-translation
        {"control_normal", "СИСТЕМА В НОРМЕ"},                                          // no-translation
        {"control_attention", "ТРЕБУЕТСЯ ВНИМАНИЕ"},                                    // no-translation
        {"system_normal", "Система работает в нормальном режиме"},                      // no-translation
        {"system_attention", "Системе требуется внимание"},                             // no-translation
        {"system_data_unavailable", "Системные данные недоступны"},                     // no-translation
        {"open_main", "Главное окно"},                                                  // no-translation
        {"open_cleanup", "Открыть очистку"},                                            // no-translation
        {"open_application", "Открыть Kalvor Ravirov"},                                 // no-translation
        {"settings", "Настройки"},                                                      // no-translation
        {"release", "Освободить"},                                                      // no-translation
        {"releasing", "Разгружаем…"},                                                   // no-translation
        {"released", "Освобождено"},                                                    // no-translation
        {"cache_released", "Кэши приложения разгружены"},                               // no-translation
        {"clean", "Очистить"},                                                          // no-translation
        {"cleaning", "Очищаем…"},                                                       // no-translation
        {"space_can_be_freed", "Можно освободить место"},                               // no-translation
        {"trash_added", "В Корзину добавлено"},                                         // no-translation
        {"clean_now", "Очистить её сейчас?"},                                           // no-translation
        {"default_disk", "Системный диск"},                                             // no-translation
        {"free", "свободно"},                                                           // no-translation
        {"of", "из"},                                                                   // no-translation
        {"memory", "Память"},                                                           // no-translation
        {"available", "доступно"},                                                      // no-translation
        {"available_to_system", "Доступно системе:"},                                   // no-translation
        {"used_by", "Используют:"},                                                     // no-translation
        {"battery", "Батарея"},                                                         // no-translation
        {"no_battery", "Нет батареи"},                                                  // no-translation
        {"desktop_power", "Стационарное питание"},                                      // no-translation
        {"charging", "Идёт зарядка"},                                                   // no-translation
        {"battery_cpu_estimate", "Оценка по нагрузке CPU:"},                            // no-translation
        {"battery_consumers_unavailable", "Оценка расхода по приложениям недоступна"},  // no-translation
        {"trash", "Корзина"},                                                           // no-translation
        {"trash_empty", "Корзина пуста"},                                               // no-translation
        {"safe_to_check", "Можно безопасно проверить"},                                 // no-translation
        {"processor", "Процессор"},                                                     // no-translation
        {"loading", "загрузки"},                                                        // no-translation
        {"cpu_temperature", "Температура CPU:"},                                        // no-translation
        {"cpu_temperature_unavailable", "Температура CPU: недоступна"},                 // no-translation
        {"network", "Сеть"},                                                            // no-translation
        {"no_data", "Нет данных"},                                                      // no-translation
        {"tray_tooltip", "Kalvor Ravirov — монитор системы"},                           // no-translation
        {"suggestion_title", "Рекомендация Kalvor"},                                    // no-translation
        {"suggestion_message", "Откройте Kalvor Ravirov для подробностей."},            // no-translation
        {"empty_trash_title", "Очистить Корзину?"},                                     // no-translation
        {"empty_trash_message",
         "Все файлы в Корзине будут удалены без возможности восстановления."},  // no-translation
        {"cancel", "Отмена"},                                                   // no-translation
        {"empty_trash_failed", "Не удалось очистить Корзину"},                  // no-translation
        {"retry_later", "Повторите попытку позже."},                            // no-translation
        {"close", "Закрыть"},                                                   // no-translation
    };
    // A reference to the one shared table, so a caller may keep it without copying the map.
    return labels;
}

// With a pushed map that holds only "free", the key "free" gives the pushed text, "of" gives the
// built-in one, and a key in neither map gives a null string. A misspelt key therefore shows as a
// blank label, with no error.
QString monitorLabel(const MonitorStrings& strings, const QString& key) {
    // One search answers both whether the key is there and what its text is. Presence decides, not
    // content: a key pushed with an empty text counts as found and shows as empty. constFind adds
    // no entry for a missing key.
    const auto pushed = strings.constFind(key);
    // The result is a QString of its own, so it stays valid after the pushed map is replaced.
    // value() gives a default-constructed string for an unknown key.
    return pushed != strings.cend() ? *pushed : builtInMonitorLabels().value(key);
}

// Takes a plain literal as the key. A null pointer turns into a null string, which matches no
// built-in key.
QString monitorLabel(const MonitorStrings& strings, const char* key) {
    // The built-in keys are plain ASCII, which Latin-1 maps one to one; a key with other
    // characters would be read byte by byte and miss its entry. The QString argument selects the
    // overload above, so this does not call itself.
    return monitorLabel(strings, QString::fromLatin1(key));
}

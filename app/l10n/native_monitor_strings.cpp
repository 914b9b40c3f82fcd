/*
 * Supplies the monitor's label texts, first as a fixed table of keys and Russian sources, then as
 * a map for one language. nativeMonitorStringsForLanguage walks the table, sends each Russian text
 * through the compiled-in translator and stores the result under the same key. The table is the
 * single source of keys, so a label added there appears in the map for every language without
 * further code. No state is kept between calls apart from the table itself.
 */
#include "l10n/native_monitor_strings.h"

#include "l10n/translator.h"

const QList<std::pair<QString, QString>>& nativeMonitorLabels() {
    // Built on the first call and constant from then on, so callers may hold the reference. The
    // Russian text is also the lookup key for translation: rewording it here without the same
    // change in the translation tables would cut the label off from its translations. The unit
    // texts from "Б" to "ТБ" are the same sources that unitSource in format_bytes.cpp hands to the
    // translator, so panel labels and formatted sizes share their translations.
    static const QList<std::pair<QString, QString>> labels{
        {QStringLiteral("tray_tooltip"), QStringLiteral("Kalvor Ravirov — монитор системы")},
        {QStringLiteral("suggestion_title"), QStringLiteral("Рекомендация Kalvor")},
        {QStringLiteral("suggestion_message"), QStringLiteral("Откройте Kalvor Ravirov для подробностей.")},
        {QStringLiteral("empty_trash_title"), QStringLiteral("Очистить Корзину?")},
        {QStringLiteral("empty_trash_message"),
         QStringLiteral("Все файлы в Корзине будут удалены без возможности восстановления.")},
        {QStringLiteral("empty_trash_failed"), QStringLiteral("Не удалось очистить Корзину")},
        {QStringLiteral("retry_later"), QStringLiteral("Повторите попытку позже.")},
        {QStringLiteral("system_module_unavailable"), QStringLiteral("Системный модуль не ответил.")},
        {QStringLiteral("system_data_unavailable"), QStringLiteral("Системные данные недоступны")},
        {QStringLiteral("space_can_be_freed"), QStringLiteral("Можно освободить место")},
        {QStringLiteral("trash_added"), QStringLiteral("Размер Корзины")},
        {QStringLiteral("clean_now"), QStringLiteral("Очистить её сейчас?")},
        {QStringLiteral("system_normal"), QStringLiteral("Система работает в нормальном режиме")},
        {QStringLiteral("system_attention"), QStringLiteral("Системе требуется внимание")},
        {QStringLiteral("control_normal"), QStringLiteral("СИСТЕМА В НОРМЕ")},
        {QStringLiteral("control_attention"), QStringLiteral("ТРЕБУЕТСЯ ВНИМАНИЕ")},
        {QStringLiteral("control_heading"), QStringLiteral("КОНТРОЛЬ СИСТЕМЫ")},
        {QStringLiteral("control_loading"), QStringLiteral("Получаем системные данные…")},
        {QStringLiteral("control_healthy"), QStringLiteral("Критических признаков нагрузки не обнаружено.")},
        {QStringLiteral("default_disk"), QStringLiteral("Системный диск")},
        {QStringLiteral("free"), QStringLiteral("свободно")},
        {QStringLiteral("of"), QStringLiteral("из")},
        {QStringLiteral("available_to_system"), QStringLiteral("Доступно системе:")},
        {QStringLiteral("available"), QStringLiteral("Доступно")},
        {QStringLiteral("used_by"), QStringLiteral("Используют:")},
        {QStringLiteral("active_apps"), QStringLiteral("Активны:")},
        {QStringLiteral("battery_cpu_estimate"), QStringLiteral("Оценка по нагрузке CPU:")},
        {QStringLiteral("memory"), QStringLiteral("Память")},
        {QStringLiteral("battery"), QStringLiteral("Батарея")},
        {QStringLiteral("no_battery"), QStringLiteral("Нет батареи")},
        {QStringLiteral("desktop_power"), QStringLiteral("Стационарное питание")},
        {QStringLiteral("charging"), QStringLiteral("Идёт зарядка")},
        {QStringLiteral("battery_power"), QStringLiteral("Работа от батареи")},
        {QStringLiteral("battery_consumers_unavailable"),
         QStringLiteral("Оценка расхода по приложениям недоступна")},
        {QStringLiteral("trash"), QStringLiteral("Корзина")},
        {QStringLiteral("trash_empty"), QStringLiteral("Корзина пуста")},
        {QStringLiteral("safe_to_check"), QStringLiteral("Можно безопасно проверить")},
        {QStringLiteral("clean_trash_hint"), QStringLiteral("Нажмите, чтобы очистить")},
        {QStringLiteral("processor"), QStringLiteral("Процессор")},
        {QStringLiteral("loading"), QStringLiteral("загрузки")},
        {QStringLiteral("current_load"), QStringLiteral("Текущая общая нагрузка")},
        {QStringLiteral("cpu_temperature"), QStringLiteral("Температура CPU:")},
        {QStringLiteral("cpu_temperature_unavailable"), QStringLiteral("Температура CPU: недоступна")},
        {QStringLiteral("network"), QStringLiteral("Сеть")},
        {QStringLiteral("no_data"), QStringLiteral("Нет данных")},
        {QStringLiteral("disk"), QStringLiteral("Диск")},
        {QStringLiteral("refresh"), QStringLiteral("Обновить")},
        {QStringLiteral("open_main"), QStringLiteral("Главное окно")},
        {QStringLiteral("open_application"), QStringLiteral("Открыть Kalvor Ravirov")},
        {QStringLiteral("about"), QStringLiteral("О программе")},
        {QStringLiteral("open_cleanup"), QStringLiteral("Открыть очистку")},
        {QStringLiteral("settings"), QStringLiteral("Настройки")},
        {QStringLiteral("close"), QStringLiteral("Закрыть")},
        {QStringLiteral("cancel"), QStringLiteral("Отмена")},
        {QStringLiteral("release"), QStringLiteral("Освободить")},
        {QStringLiteral("releasing"), QStringLiteral("Разгружаем…")},
        {QStringLiteral("clean"), QStringLiteral("Очистить")},
        {QStringLiteral("cleaning"), QStringLiteral("Очищаем…")},
        {QStringLiteral("release_memory_hint"),
         QStringLiteral("Память: безопасно разгрузить кэши Kalvor Ravirov")},
        {QStringLiteral("released"), QStringLiteral("Освобождено")},
        {QStringLiteral("cache_released"), QStringLiteral("Кэши приложения разгружены")},
        {QStringLiteral("application"), QStringLiteral("Приложение")},
        {QStringLiteral("bytes"), QStringLiteral("Б")},
        {QStringLiteral("kilobytes"), QStringLiteral("КБ")},
        {QStringLiteral("megabytes"), QStringLiteral("МБ")},
        {QStringLiteral("gigabytes"), QStringLiteral("ГБ")},
        {QStringLiteral("terabytes"), QStringLiteral("ТБ")},
        {QStringLiteral("per_second"), QStringLiteral("/с")},
    };
    return labels;
}

// Builds a new map on each call and keeps no link to the language, so after a language change the
// caller has to ask again; a map handed out earlier keeps its old texts.
QVariantMap nativeMonitorStringsForLanguage(const QString& language) {
    QVariantMap strings;
    // The bindings refer to entries of the static table, so nothing is copied here and the table
    // must not be altered through them. The keys have to be unique, because a second entry with
    // the same key would replace the first in the map.
    for (const auto& [key, russian] : nativeMonitorLabels()) {
        QString text = Translator::compiledIn().translate(language, russian);
        // Lower-casing comes after translation, so it applies to the word in the target language:
        // "Доступно" becomes "доступно" in Russian. The comparison is with the full key, so
        // "available_to_system", which starts a line of its own with a colon, keeps its capital.
        if (key == u"available") text = text.toLower();
        // QVariantMap sorts by key, so the order of the table is lost here; code that needs that
        // order has to go through nativeMonitorLabels.
        strings.insert(key, text);
    }
    return strings;
}

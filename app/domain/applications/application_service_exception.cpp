/*
 * Turns the failure code of an application command into the Russian text the user reads. The
 * lookup tries a table of exact codes first, then two code families that carry an exit number
 * after a colon, and last a general text that quotes the code itself, so an unknown code still
 * gives a message. Codes that ask the same thing of the user share one constant. The only state is
 * the table, which is built on first use and then only read.
 */
#include "domain/applications/application_service_exception.h"

#include <QHash>

namespace {

// Five rows share this text, for a changed application, plan or selection, in uninstall and
// cleanup alike. The way out is the same each time: a new analysis.
const QString kApplicationChanged =
    QStringLiteral("Приложение или его следы изменились. Выполните анализ заново.");
// Stands for both a refused command and a failed start, so the two can be told apart only by the
// code, not by the message.
const QString kUninstallerStartFailed =
    QStringLiteral("Не удалось безопасно запустить штатный деинсталлятор.");
// A failed scan and an unreadable response read the same to the user: in both cases there is no
// list to rely on.
const QString kUpdateListUnreliable = QStringLiteral("Не удалось получить достоверный список обновлений.");
const QString kRegistryChanged = QStringLiteral("Состояние записей изменилось. Выполните аудит заново.");
// The text promises that the registry was not changed, so give it only to codes that are raised
// before any write.
const QString kRegistryNotUnique =
    QStringLiteral("Не удалось однозначно подтвердить запись. Реестр не изменён.");
const QString kPackageActionsOff = QStringLiteral("Пакетные действия пока отключены");
// Two spellings of the same event, the user declining the elevation prompt, lead here.
const QString kElevationCancelled =
    QStringLiteral("Операция отменена в окне контроля учётных записей Windows.");

// The messages of the codes the bridge's application and update commands fail with.
const QHash<QString, QString>& applicationFailureTable() {
    // A function-local static is built once, on the first call, and C++11 makes that construction
    // thread-safe. The rows copy the constants above, so the first call has to come after those
    // are initialised, not from a static initialiser in another source file. Keep each code to one
    // row, because a hash holds one value per key.
    static const QHash<QString, QString> table{
        {"application_changed", kApplicationChanged},
        {"application_plan_changed", kApplicationChanged},
        {"application_selection_changed", kApplicationChanged},
        {"application_cleanup_plan_changed", kApplicationChanged},
        {"application_cleanup_selection_changed", kApplicationChanged},
        {"application_cleanup_not_supported",
         QStringLiteral("Для этого приложения пока нет проверенного профиля безопасной очистки.")},
        {"application_busy", QStringLiteral("Закройте приложение перед очисткой его кэша и журналов.")},
        {"application_protected", QStringLiteral("Это приложение защищено от удаления.")},
        {"application_dependency_blocked",
         QStringLiteral("Выбранный объект защищён анализом зависимостей. Используйте штатный "
                        "деинсталлятор и повторите анализ.")},
        {"application_force_cleanup_blocked",
         QStringLiteral("Удаление всех следов заблокировано: найдены общие или системные "
                        "зависимости. Штатное удаление остаётся доступным.")},
        {"official_uninstall_start_failed", kUninstallerStartFailed},
        {"unsafe_uninstall_command", kUninstallerStartFailed},
        {"msi_cleanup_failed", QStringLiteral("Не удалось исправить записи Windows Installer. Реестр не "
                                              "изменён без резервной копии.")},
        {"application_manager_missing", QStringLiteral("Системный менеджер обновлений недоступен.")},
        {"application_update_scan_failed", kUpdateListUnreliable},
        {"application_update_response_invalid", kUpdateListUnreliable},
        {"application_update_changed",
         QStringLiteral("Обновление изменилось или уже установлено. Проверьте список ещё раз.")},
        {"application_update_start_failed", QStringLiteral("Не удалось запустить установку обновления.")},
        {"application_update_source_refresh_failed",
         QStringLiteral("Не удалось обновить официальные источники менеджера пакетов.")},
        {"update_requires_administrator",
         QStringLiteral("Приложение находится в /Applications. Для его замены требуется проверенный "
                        "системный помощник macOS с правами администратора.")},
        {"update_app_close_required", QStringLiteral("Закройте приложение и подтвердите обновление ещё "
                                                     "раз. Файлы программы не изменены.")},
        {"update_app_still_running",
         QStringLiteral("Приложение не закрылось. Обновление не устанавливалось.")},
        {"registry_audit_changed", kRegistryChanged},
        {"invalid_registry_batch", kRegistryChanged},
        {"registry_registration_not_unique", kRegistryNotUnique},
        {"invalid_registry_registration", kRegistryNotUnique},
        {"registry_audit_repair_failed",
         QStringLiteral("Не удалось запустить защищённое исправление реестра.")},
        {"sparkle_appcast_missing_signature",
         QStringLiteral("Официальный Sparkle-канал не передал подпись архива. Установка заблокирована.")},
        {"sparkle_signature_mismatch",
         QStringLiteral("Подпись скачанного архива Sparkle не совпала. Установка заблокирована.")},
        {"update_prepare_version_not_newer",
         QStringLiteral("Установленная версия уже не старее доступной. Выполните проверку обновлений "
                        "заново.")},
        {"linux_package_manager_missing",
         QStringLiteral("Не найден apt/dpkg или apt-rpm/rpm. Установите штатный менеджер пакетов "
                        "средствами своего дистрибутива.")},
        {"package_sources_unavailable",
         QStringLiteral("Системный менеджер пакетов не смог проверить настроенные репозитории.")},
        {"authorization_agent_missing",
         QStringLiteral("Не найден агент авторизации polkit. Установка и удаление пакетов не "
                        "запускались.")},
        {"package_operation_start_failed",
         QStringLiteral("Не удалось запустить системный менеджер пакетов через polkit.")},
        {"package_sources_refresh_failed",
         QStringLiteral("Не удалось обновить источники пакетов. Настройки репозиториев не изменялись.")},
        {"arch_backend_pending_vm_validation", kPackageActionsOff},
        {"alt_backend_not_implemented", kPackageActionsOff},
        {"arch_backend_not_implemented",
         QStringLiteral("Поддержка пакетных обновлений Arch Linux подготовлена, но пока отключена до "
                        "проверки в отдельной тестовой среде.")},
        {"uac_cancelled", kElevationCancelled},
        {"elevation_cancelled", kElevationCancelled},
        // The service's own failures, so the runner's time-out and missing-bridge
        // errors read as the application pages word them.
        {"timeout", QStringLiteral("Системная операция не завершилась вовремя. Проверьте открытые окна "
                                   "установщика.")},
        {"bridge_missing", QStringLiteral("Системный модуль Kalvor Ravirov не найден. Переустановите "
                                          "приложение.")},
    };
    // Returned by reference, so every call yields the same object. The lookup below relies on this
    // when it compares an iterator from one call with the end of another.
    return table;
}

// The winget code of "no applicable update", spelled as the bridge prints it.
constexpr auto kNoApplicableUpdate = "-1978335189";

}  // namespace

QString applicationFailureMessage(const QString& code) {
    // An exact row wins over the families below, so one particular exit number could get its own
    // text by adding its whole code, number included, as a row. Matching is case-sensitive.
    const auto row = applicationFailureTable().constFind(code);
    if (row != applicationFailureTable().constEnd()) return *row;
    // Takes what follows the last colon: "official_uninstall_failed:1603" gives "1603". A code
    // without a colon comes back whole, which does no harm because both prefixes tested below end
    // in a colon. The number stays text and is not checked for digits.
    const QString number = code.section(QLatin1Char(':'), -1);
    // The prefix includes the colon, so the bare code without a number falls through to the
    // general text. The message also tells the user that no leftovers were removed, which holds
    // only while the bridge skips the cleanup after a failed uninstaller.
    if (code.startsWith(QLatin1String("official_uninstall_failed:"))) {
        return QStringLiteral("Штатный деинсталлятор завершился с кодом ") + number +
               QStringLiteral(". Остатки не удалялись.");
    }
    if (code.startsWith(QLatin1String("application_update_failed:"))) {
        // Must be tested before the general update text, which would otherwise show the user only
        // a bare negative number for a case that has a clear explanation and a next step.
        if (number == QLatin1String(kNoApplicableUpdate)) {
            return QStringLiteral(
                "Windows Package Manager не нашёл подходящее обновление для этой установки (0x8A15002B). "
                "Версия в списке есть, но её установщик может не совпадать с типом или архитектурой "
                "установленного пакета. Проверьте обновление в самом приложении или у разработчика.");
        }
        // Any other exit number is shown as it came: "application_update_failed:5" ends in "с
        // кодом 5."
        return QStringLiteral("Установка обновления завершилась с кодом ") + number + QStringLiteral(".");
    }
    // Quoting the code lets a user report a failure that has no row yet. An empty code also ends
    // here and leaves the brackets empty.
    return QStringLiteral("Не удалось выполнить операцию с приложением (") + code + QStringLiteral(").");
}

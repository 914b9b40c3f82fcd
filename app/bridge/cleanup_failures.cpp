/*
 * Pairs the codes of failed cleanups with the Russian texts shown to the user.
 * executionErrorMessage() looks up codes that come from the bridge, while the functions in
 * cleanup_failure build complete errors for failures the application detects itself.
 * BridgeRunner::runChanging() uses both, and may replace the text but keeps the code. A code is
 * therefore the stable part of an error, and a message can be reworded without touching it.
 */
#include "bridge/cleanup_failures.h"

#include <QHash>

QString executionErrorMessage(const QString& code) {
    // Built once, on the first call, and shared by later ones. Several codes may carry the same
    // text, as "invalid_digest" and "missing_digest" do. The literals become QString as UTF-8, so
    // this source must stay in that encoding.
    static const QHash<QString, QString> messages = {
        {"plan_changed", "Состав файлов изменился после сканирования. Выполните сканирование ещё раз."},
        {"selection_changed", "Состав файлов изменился после сканирования. Выполните сканирование ещё раз."},
        {"terminal_profiles_selection_empty",
         "Выберите хотя бы одного пользователя или профиль терминального сервера."},
        {"invalid_digest", "Не удалось подтвердить целостность плана очистки."},
        {"missing_digest", "Не удалось подтвердить целостность плана очистки."},
        {"unknown_rule", "Правило очистки не прошло проверку безопасности."},
        {"rule_mismatch", "Правило очистки не прошло проверку безопасности."},
        {"trash_cleanup_failed", "Не удалось очистить Корзину. Проверьте права доступа и повторите попытку."},
        {"browser_busy", "Браузер ещё работает. Закройте его и повторите очистку."},
        {"browser_changed", "Список работающих браузеров изменился. Проверьте его ещё раз."},
        {"browser_close_failed", "Не удалось закрыть браузер. Сохраните работу и закройте его вручную."},
        {"browser_force_close_failed",
         "Не удалось принудительно завершить браузер. Закройте его через Мониторинг системы и повторите "
         "очистку."},
    };
    const auto found = messages.constFind(code);
    if (found != messages.constEnd()) return *found;
    // The code goes into the text so that an unlisted failure can still be told apart: "disk_full"
    // ends the message with "(disk_full).".
    return QStringLiteral("Ядро не смогло выполнить очистку (") + code + QStringLiteral(").");
}

namespace cleanup_failure {

// The code is "timeout" either way; the flag chooses the text alone. It must be true only when
// everything the request removes goes to the Trash, or the message would promise a recovery that
// is impossible.
CodedError timeout(bool recoverableFromTrash) {
    // Only what went to the Trash can come back; deleted files are gone.
    return {"timeout", recoverableFromTrash
                           ? QStringLiteral("Очистка не завершилась вовремя. Уже перемещённые "
                                            "файлы можно восстановить из Корзины.")
                           : QStringLiteral("Очистка не завершилась вовремя. Часть файлов "
                                            "могла быть уже удалена.")};
}

CodedError bridgeMissing() {
    return {"bridge_missing", "Рабочее ядро Kalvor Ravirov не найдено. Переустановите приложение."};
}

// Has a code of its own, apart from "bridge_missing", although both messages say that the core was
// not found.
CodedError trustedCoreRequired() {
    return {"trusted_core_required", "Очистка недоступна: рабочее ядро Kalvor Ravirov не найдено."};
}

CodedError emptySelection() { return {"empty_selection", "Нет выбранных файлов для очистки."}; }

CodedError invalidSelection() {
    return {"invalid_selection", "Выбранные файлы не входят в подтверждённый план очистки."};
}

CodedError invalidResponse() { return {"invalid_response", "Ядро вернуло некорректный результат очистки."}; }

CodedError paginationUnavailable() {
    return {"pagination_unavailable",
            "Ядро очистки не поддерживает полный постраничный план. Обновите приложение."};
}

CodedError invalidPage() { return {"invalid_page", "Ядро не подтвердило страницу плана очистки."}; }

CodedError scanChanged() {
    return {"scan_changed", "Состав файлов изменился при постраничном поиске. Повторите проверку."};
}

// Both files share the code "exclusions_damaged"; PATH only selects which file the text names and
// which list the user is told to change.
CodedError exclusionsLost(const QString& path) {
    // The leading slash makes the whole file name match: "/a/browser-domain-exclusions.json" does,
    // "/a/old-browser-domain-exclusions.json" does not. Any other path gets the text about
    // exclusions.json below.
    if (path.endsWith(QStringLiteral("/browser-domain-exclusions.json"))) {
        return {
            "exclusions_damaged",
            "Файл списка исключённых сайтов browser-domain-exclusions.json повреждён, а его резервная копия "
            "не читается. Очистка остановлена, чтобы не удалить данные защищённых сайтов; измените список "
            "исключённых сайтов, чтобы сохранить его заново."};
    }
    return {"exclusions_damaged",
            "Файл списка исключений exclusions.json повреждён, а его резервная копия не читается. Очистка "
            "остановлена, чтобы не удалить защищённые файлы; измените список исключений в настройках, чтобы "
            "сохранить его заново."};
}

}  // namespace cleanup_failure

/*
 * Turns startup error codes into the Russian texts the user reads and packs both into CodedError
 * values. Codes sent by the bridge go through fromBridge, which finds the text in a table by way
 * of startupErrorMessage. Failures the program detects itself carry a fixed code and text, built
 * through refusal without touching the table. The code travels beside the text, so callers can
 * tell failures apart without comparing Russian strings.
 */
#include "domain/startup/startup_failures.h"

#include <array>
#include <initializer_list>

namespace {

// The arrays behind the initializer lists live as long as the table because its rows are
// initialised in place; a row assigned later from a braced list would point at a dead array.
struct StartupMessage {
    std::initializer_list<const char*> codes;
    const char* message;
};

// Searched from the top and the first match wins, so a code belongs in one row only. A new row
// needs the 16 raised, or the table does not compile.
const std::array<StartupMessage, 16> kStartupMessages = {{
    {{"startup_entry_changed"}, "Элемент автозагрузки изменился. Обновите список и повторите действие."},
    {{"startup_entry_protected", "protected_startup_entry", "registry_access_denied", "task_change_denied"},
     "Для изменения этого элемента требуются права администратора."},
    {{"startup_admin_denied"}, "Изменение отменено: macOS не получила подтверждение администратора."},
    {{"startup_admin_unavailable", "startup_domain_unavailable"},
     "Не удалось запросить права администратора для системной записи."},
    {{"system_startup_delete_not_supported"},
     "Системную запись можно отключить или включить, но не удалить из Kalvor Ravirov."},
    {{"startup_target_exists"}, "Не удалось изменить элемент: резервная запись уже существует."},
    {{"already_disabled", "already_enabled"},
     "Состояние элемента уже изменилось. Обновите список автозагрузки."},
    {{"rename_failed"},
     "Не удалось изменить файл автозагрузки. Закройте использующую его программу и повторите."},
    {{"startup_state_not_confirmed"},
     "Система не подтвердила новое состояние записи. Обновите список автозагрузки и повторите действие."},
    {{"startup_target_missing"}, "Файл не найден. Проверьте путь и повторите действие."},
    {{"startup_target_not_supported"},
     "Можно добавить файл программы или документа. Папки в автозагрузку не добавляются."},
    {{"startup_target_invalid", "invalid_startup_path"},
     "Укажите корректный абсолютный путь к программе или файлу."},
    {{"startup_write_failed", "startup_install_failed", "automation_write_failed"},
     "Не удалось создать запись автозагрузки. Проверьте права текущей учётной записи."},
    {{"startup_remove_failed"},
     "Не удалось удалить файл автозагрузки. Закройте использующую его программу и повторите."},
    {{"startup_picker_unavailable"},
     "Не удалось открыть окно выбора файла. Укажите путь к программе или файлу вручную."},
    {{"startup_location_unavailable"},
     "Для этой записи нельзя безопасно открыть расположение. Используйте штатные настройки операционной "
     "системы."},
}};

// The messages are Cyrillic and must be decoded as UTF-8; the codes are plain ASCII, for which
// Latin-1 is enough.
CodedError refusal(const char* code, const char* message) {
    return CodedError(QString::fromLatin1(code), QString::fromUtf8(message));
}

}  // namespace

QString startupErrorMessage(const QString& code) {
    // The bridge sends file-operation failures as "rename_failed:" and the
    // system's error text; the code is what stands before the colon.
    const QString bareCode = code.section(QLatin1Char(':'), 0, 0);
    // For example "rename_failed: Permission denied" was cut to "rename_failed" above and finds
    // the row about closing the program that uses the file.
    for (const StartupMessage& entry : kStartupMessages) {
        for (const char* known : entry.codes) {
            if (bareCode == QLatin1String(known)) return QString::fromUtf8(entry.message);
        }
    }
    // The uncut code is shown here, text after the colon included. "timeout" has no row, so it
    // gives this sentence with (timeout) in it.
    return QStringLiteral("Не удалось изменить автозагрузку (") + code + QStringLiteral(").");
}

namespace startup_failure {

// The error keeps the uncut code, so a comparison with it must allow for text after a colon.
CodedError fromBridge(const QString& code) { return CodedError(code, startupErrorMessage(code)); }

// Neither this code nor those of the refusals below have a table row: startupErrorMessage would
// answer them with its default sentence, not with the text set here.
CodedError protectedEntry() {
    return refusal("startup_entry_refused", "Этот элемент защищён или требует прав администратора.");
}

CodedError emptyPath() { return refusal("startup_path_missing", "Укажите путь к программе или файлу."); }

CodedError removalNotConfirmed() {
    return refusal("startup_removal_not_confirmed", "Ядро не подтвердило удаление записи автозагрузки.");
}

CodedError changeNotConfirmed() {
    return refusal("startup_change_not_confirmed", "Ядро не подтвердило изменение автозагрузки.");
}

CodedError stateNotVerified() {
    return refusal(
        "startup_state_not_verified",
        "Не удалось подтвердить новое состояние автозагрузки. Обновите список и повторите действие.");
}

CodedError revealNotConfirmed() {
    return refusal("startup_reveal_not_confirmed", "Не удалось открыть расположение записи автозагрузки.");
}

CodedError additionNotConfirmed() {
    return refusal("startup_addition_not_confirmed", "Ядро не подтвердило добавление в автозагрузку.");
}

CodedError unsupportedPickerAnswer() {
    return refusal("startup_picker_answer_unsupported", "Ядро вернуло неподдерживаемый ответ выбора файла.");
}

}  // namespace startup_failure

/*
 * Turns the raw text of Windows maintenance tools into one Russian sentence for the user and a
 * cleaned log for the technical details. The humanizing function lowercases the output once,
 * settles general outcomes such as cancellation, then hands the text to a helper for the command's
 * family. The helpers that read the text look for known phrases before they look at the success
 * flag, so a verdict printed by Windows outranks the exit status. The details function works
 * separately: it rejects text that looks wrongly decoded, then strips progress lines and spare
 * blanks. The functions keep no state between calls beyond constant lists and patterns.
 */
#include "domain/tools/system_tool_output.h"

#include <QRegularExpression>
#include <QStringList>
#include <initializer_list>
#include <optional>

namespace system_tool_output {

namespace {

// The text must already be lowercased and the phrases written in lower case, because the
// comparison is case-sensitive. A phrase with a capital letter would never match.
bool containsAnyOf(const QString& lowered, std::initializer_list<const char*> phrases) {
    for (const char* phrase : phrases) {
        if (lowered.contains(QString::fromUtf8(phrase))) return true;
    }
    return false;
}

// The marker checks come before the success flag. A run with success true whose output holds
// restore_point_frequency_limited is therefore told as "a recent point can be used", not as
// "created".
QString restorePointSentence(bool success, const QString& lowered) {
    if (restorePointFrequencyLimited(lowered)) {
        return QStringLiteral(
            "Windows ограничивает создание точек восстановления. Новая точка не требуется: уже есть свежая "
            "точка, которую можно использовать.");
    }
    if (lowered.contains(QLatin1String("restore_point_access_denied"))) {
        return QStringLiteral(
            "Windows не дала прав для создания точки восстановления. Подтвердите запрос контроля учётных "
            "записей и повторите попытку.");
    }
    if (lowered.contains(QLatin1String("restore_point_insufficient_space"))) {
        return QStringLiteral(
            "Windows не хватает свободного места для точки восстановления. Освободите место на системном "
            "диске и повторите попытку.");
    }
    if (success) return QStringLiteral("Точка восстановления Windows успешно создана.");
    return QStringLiteral(
        "Windows не удалось создать точку восстановления. Проверьте, включена ли защита системы и доступно "
        "ли место для точки восстановления.");
}

// A vanished restore point is reported whatever the flag says. Success here means only that
// Windows accepted the rollback: the sentence announces a restart that finishes it, and
// requiresRestart() answers true for the same case.
QString restoreToPointSentence(bool success, const QString& lowered) {
    if (lowered.contains(QLatin1String("selected restore point is no longer available"))) {
        return QStringLiteral(
            "Выбранная точка восстановления больше недоступна. Обновите список точек и выберите другую.");
    }
    if (success) {
        return QStringLiteral(
            "Windows приняла выбранную точку восстановления. Компьютер будет перезагружен для завершения "
            "отката.");
    }
    return QStringLiteral(
        "Windows не удалось запустить откат к выбранной точке. Обновите список точек и проверьте защиту "
        "системы.");
}

// Reads the scan's verdict from its English or Russian wording and falls back to the flag only
// when neither wording is present. With success true and "found integrity violations" in the text,
// the user still reads that violations were found. The command matters only in the fallback, where
// it picks between the words for repair and for check.
QString systemFilesSentence(const QString& command, bool success, const QString& lowered) {
    if (containsAnyOf(lowered, {"did not find any integrity violations",
                                "не обнаружила нарушений целостности",      // no-translation
                                "не обнаружено нарушений целостности"})) {  // no-translation
        return QStringLiteral("Нарушений целостности системных файлов Windows не обнаружено.");
    }
    // The negative Russian phrases above use another case ending for "violations" than these do,
    // so a clean report does not match here. Keep that difference in mind when shortening a phrase
    // to a common stem.
    if (containsAnyOf(lowered, {"found integrity violations",
                                "обнаружила нарушения целостности",      // no-translation
                                "обнаружены нарушения целостности"})) {  // no-translation
        return QStringLiteral(
            "Windows обнаружила нарушения целостности системных файлов. Откройте журнал проверки для "
            "диагностики перед исправлением.");
    }
    const bool repair = command == QLatin1String("run_sfc_repair");
    if (success) {
        return repair ? QStringLiteral("Исправление системных файлов Windows завершено.")
                      : QStringLiteral("Проверка системных файлов Windows завершена.");
    }
    return repair ? QStringLiteral(
                        "Исправление системных файлов Windows завершилось с ошибкой. Откройте технические "
                        "сведения для кода Windows.")
                  : QStringLiteral(
                        "Проверка системных файлов Windows завершилась с ошибкой. Откройте технические "
                        "сведения для кода Windows.");
}

// The component store verdicts are matched in their English wording only. Output in another
// language falls through to the sentences chosen by command and flag, which say whether the run
// finished and not what state the image is in.
QString imageSentence(const QString& command, bool success, const QString& lowered) {
    if (lowered.contains(QLatin1String("no component store corruption detected"))) {
        return QStringLiteral(
            "Повреждений хранилища компонентов Windows не обнаружено.\nПроверка образа завершена успешно.");
    }
    if (lowered.contains(QLatin1String("the component store is repairable"))) {
        return QStringLiteral(
            "Обнаружено повреждение хранилища компонентов Windows.\nWindows сообщает, что образ можно "
            "восстановить.");
    }
    if (lowered.contains(QLatin1String("the component store cannot be repaired"))) {
        return QStringLiteral(
            "Обнаружено повреждение хранилища компонентов Windows, которое нельзя исправить стандартным "
            "восстановлением.");
    }
    if (command == QLatin1String("run_dism_repair")) {
        return success ? QStringLiteral("Восстановление образа Windows завершено.")
                       : QStringLiteral(
                             "Восстановление образа Windows завершилось с ошибкой. Откройте технические "
                             "сведения для кода Windows.");
    }
    if (command == QLatin1String("run_dism_scan")) {
        return success ? QStringLiteral("Глубокая проверка образа Windows завершена.")
                       : QStringLiteral(
                             "Глубокая проверка образа Windows завершилась с ошибкой. Откройте технические "
                             "сведения для кода Windows.");
    }
    // Reached for run_dism, the one remaining command that the caller sends here.
    return success ? QStringLiteral("Проверка образа Windows завершена.")
                   : QStringLiteral(
                         "Проверка образа Windows завершилась с ошибкой. Откройте технические сведения для "
                         "кода Windows.");
}

// The sentence of the maintenance commands that only tell success or failure.
std::optional<QString> maintenanceSentence(const QString& command, bool success) {
    if (command == QLatin1String("analyze_component_store")) {
        return success ? QStringLiteral(
                             "Анализ хранилища компонентов завершён. Реальный размер и рекомендацию Windows "
                             "смотрите в технических сведениях.")
                       : QStringLiteral(
                             "Анализ хранилища компонентов завершился с ошибкой. Откройте технические "
                             "сведения для кода Windows.");
    }
    if (command == QLatin1String("cleanup_component_store")) {
        return success ? QStringLiteral(
                             "Штатное обслуживание хранилища компонентов завершено. Фактически освобождённое "
                             "место проверяйте по свободному объёму диска.")
                       : QStringLiteral(
                             "Обслуживание хранилища компонентов завершилось с ошибкой. Откройте технические "
                             "сведения для кода Windows.");
    }
    if (command == QLatin1String("analyze_system_drive")) {
        return success ? QStringLiteral(
                             "Анализ системного диска завершён. Рекомендация Windows доступна в технических "
                             "сведениях.")
                       : QStringLiteral(
                             "Windows не удалось проанализировать системный диск. Проверьте код завершения в "
                             "технических сведениях.");
    }
    if (command == QLatin1String("optimize_system_drive")) {
        return success ? QStringLiteral(
                             "Оптимизация системного диска завершена. Windows применила подходящую операцию "
                             "для типа носителя.")
                       : QStringLiteral(
                             "Оптимизация системного диска завершилась с ошибкой. Проверьте код Windows в "
                             "технических сведениях.");
    }
    // An empty result means the command belongs to another family, and the caller goes on to its
    // next checks. A new command of this simple kind needs a branch above, or it ends in the
    // general "no recognizable result" sentence.
    return std::nullopt;
}

// Windows defines this status as STATUS_CONTROL_C_EXIT. Unsigned it is 3221225786, and less
// 4294967296 that gives the negative number a signed int holds.
constexpr int kInterruptedExitCode = -1073741510;  // 0xC000013A as a 32-bit value

// Adds up the occurrences of all markers, so one marker found twice counts the same as two
// different markers found once. The comparison is case-sensitive, which is why the caller passes
// the original text and not a lowercased copy.
int countOf(const QString& text, std::initializer_list<const char*> markers) {
    int count = 0;
    for (const char* marker : markers) count += static_cast<int>(text.count(QString::fromUtf8(marker)));
    return count;
}

// Judges by symptoms, since the text is already decoded and the original bytes are gone. One
// control character other than tab, line feed or carriage return is enough to reject the text,
// while the other signs need a certain amount.
bool unreadableEncoding(const QString& text) {
    int controls = 0;
    int replacements = 0;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit < 32 && unit != u'\t' && unit != u'\n' && unit != u'\r') ++controls;
        // Counts the black and white square and the Unicode replacement character, which stand
        // where a character could not be decoded or drawn.
        if (unit == 0x25A0 || unit == 0x25A1 || unit == 0xFFFD) ++replacements;
    }
    // Markers of UTF-8 text read as a single-byte code page.
    const int markers = countOf(text, {"Рџ", "РЎ", "Сђ", "С‚", "Ð", "Ñ", "Â"});  // no-translation
    // Multiplying by 20 sets a limit of five percent without division. In 100 characters, 5
    // replacements give 100 > 100 and pass, while 6 give 120 > 100 and reject the text. A single
    // marker is tolerated because it can occur in proper text.
    return controls > 0 || replacements * 20 > text.size() || markers >= 2 || text.contains(QChar(0));
}

}  // namespace

// Matches the whole command, case-sensitively. The restore point commands are not in this list, so
// resultFromAnswer() shows their output as it came.
bool isWindowsSystemDiagnostic(const QString& command) {
    static const QStringList diagnostics{QStringLiteral("run_sfc"),
                                         QStringLiteral("run_sfc_repair"),
                                         QStringLiteral("run_dism"),
                                         QStringLiteral("run_dism_scan"),
                                         QStringLiteral("run_dism_repair"),
                                         QStringLiteral("analyze_component_store"),
                                         QStringLiteral("cleanup_component_store"),
                                         QStringLiteral("analyze_system_drive"),
                                         QStringLiteral("optimize_system_drive")};
    return diagnostics.contains(command);
}

// Lowercases for itself, so it accepts raw output as well as the lowered text that
// restorePointSentence() passes.
bool restorePointFrequencyLimited(const QString& output) {
    return containsAnyOf(output.toLower(), {"restore_point_frequency_limited", "1440",
                                            "systemrestorepointcreationfrequency", "already been created"});
}

// The order of the checks decides the answer. Causes that kept the tool from doing its work come
// before the phrases of its report, because a cut-off or refused run may leave text that says
// nothing about the system.
QString humanizeWindowsSystemToolOutput(const QString& command, bool success, int exitCode,
                                        const QString& output) {
    const QString lowered = output.toLower();
    // Handled before the exit code is looked at, so the outcome of this command is worded by
    // restorePointSentence() alone.
    if (command == QLatin1String("create_restore_point")) return restorePointSentence(success, lowered);
    // Windows uses error 1223 for an operation cancelled by the user. The digits are searched in
    // the text too, for a wrapper may print the code and exit with another one. The success guard
    // keeps a finished run whose log happens to contain 1223 from being called cancelled.
    if (!success &&
        (exitCode == 1223 || containsAnyOf(lowered, {"1223", "user canceled", "user cancelled",
                                                     "операция отменена",            // no-translation
                                                     "отменено пользователем"}))) {  // no-translation
        return QStringLiteral("Операция отменена в окне контроля учётных записей Windows.");
    }
    if (!success && containsAnyOf(lowered, {"access is denied", "permission denied",
                                            "отказано в доступе",    // no-translation
                                            "права администратора",  // no-translation
                                            "requires elevation"})) {
        return QStringLiteral("Windows не предоставила приложению права администратора.");
    }
    // Tested without the success flag and before any verdict phrase, so a partial log is not
    // presented as a result.
    if (exitCode == kInterruptedExitCode) {
        return QStringLiteral(
            "Проверка Windows была прервана до завершения. Запустите её повторно и не закрывайте приложение "
            "до "
            "появления результата.");
    }
    // Compared by prefix because the command carries further text after the colon.
    if (command.startsWith(QLatin1String("restore_to_point:")))
        return restoreToPointSentence(success, lowered);
    if (const std::optional<QString> sentence = maintenanceSentence(command, success)) return *sentence;
    if (command == QLatin1String("run_sfc") || command == QLatin1String("run_sfc_repair")) {
        return systemFilesSentence(command, success, lowered);
    }
    if (command == QLatin1String("run_dism") || command == QLatin1String("run_dism_scan") ||
        command == QLatin1String("run_dism_repair")) {
        return imageSentence(command, success, lowered);
    }
    return QStringLiteral(
        "Windows вернула технический отчёт без распознаваемого результата. Откройте технические сведения и "
        "ориентируйтесь на код завершения.");
}

// Empty or blank output stays empty and gets no notice. The encoding is judged before the cleanup,
// so that the share of bad characters is measured on the text as received.
QString safeWindowsTechnicalDetails(const QString& output) {
    QString text = output.trimmed();
    if (text.isEmpty()) return text;
    if (unreadableEncoding(text)) {
        return QStringLiteral(
            "Подробный вывод Windows получен в неподдерживаемой кодировке. Используйте код завершения и "
            "понятный результат проверки выше.");
    }
    // Matches one progress message in either language, such as "Verification 42% complete." with
    // its optional full stop. The Unicode option lets \s and \d cover characters beyond ASCII.
    static const QRegularExpression progress(
        QStringLiteral(
            R"((?:Проверка|Verification)\s*\d{1,3}\s*%\s*(?:завершена|complete(?:d)?)\.?)"),  // no-translation
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression blanks(QStringLiteral("[ \\t]{2,}"));
    static const QRegularExpression lineBreaks(QStringLiteral(" *\\r?\\n *"));
    static const QRegularExpression emptyLines(QStringLiteral("\\n{3,}"));
    // The four steps build on one another. Removed progress leaves single spaces, the next step
    // merges runs of blanks, the third drops spaces around line ends and turns CRLF into LF, and
    // only then can the last one see a run of bare line feeds. For example, "Verification 10%
    // complete.\r\nVerification 20% complete.\r\nDone" becomes " \r\n \r\nDone", then "\n\nDone",
    // and after trimming "Done".
    text.replace(progress, QStringLiteral(" "));
    text.replace(blanks, QStringLiteral(" "));
    text.replace(lineBreaks, QStringLiteral("\n"));
    text.replace(emptyLines, QStringLiteral("\n\n"));
    text = text.trimmed();
    // The text was not empty at the start, so nothing but progress messages has been removed. The
    // notice tells this apart from a tool that printed nothing.
    if (text.isEmpty()) {
        return QStringLiteral("Подробный журнал содержит только уже показанные значения прогресса.");
    }
    return text;
}

}  // namespace system_tool_output

/*
 * Turns the raw operation names, statuses and details of journal entries into what the user reads.
 * Operations and statuses map to Russian source texts that are translated later, while
 * journalDetailsIn goes all the way to the target language and uses journalDetailsText for the
 * word replacements on its way. Both date functions go through localDateTime, so the date shown
 * and the day counted follow the same time zone.
 */
#include "ui/pages/journal/journal_labels.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <array>
#include <utility>

#include "domain/journal/journal_details.h"
#include "l10n/format_bytes.h"
#include "l10n/translator.h"
#include "ui/components/accent_colours.h"

namespace {

const QString kToolPrefix = QStringLiteral("system_tool:");

// The keys are lower case, with underscores and without the tool prefix, because
// journalOperationLabel brings a name to that form before the lookup. A key written otherwise
// would not be found.
const QHash<QString, QString>& operationLabels() {
    static const QHash<QString, QString> labels{
        {"disks", "Проверка дисков"},
        {"physical_disks", "Проверка накопителей"},
        {"startup", "Анализ автозагрузки"},
        {"duplicates", "Поиск дубликатов"},
        {"scan:user_temp", "Проверка временных файлов"},
        {"scan:browser_cache", "Проверка кэша браузеров"},
        {"scan:downloads_large_files", "Поиск крупных файлов"},
        {"cleanup_plan", "План очистки"},
        {"read_smart", "Чтение показателей SMART"},
        {"create_restore_point", "Точка восстановления"},
        {"run_sfc", "Проверка системных файлов"},
        {"run_dism", "Проверка образа Windows"},
        {"run_dism_scan", "Глубокая проверка образа Windows"},
        {"analyze_component_store", "Анализ хранилища компонентов"},
        {"cleanup_component_store", "Очистка хранилища компонентов"},
        {"verify_macos_volume", "Проверка диска macOS"},
        {"inspect_macos_storage", "Сведения о хранилище macOS"},
        {"time_machine_status", "Состояние Time Machine"},
        {"permissions_audit", "Обзор прав доступа"},
    };
    return labels;
}

QDateTime localDateTime(ActivityTimestamp timestamp) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(timestamp.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime();
}

}  // namespace

// "system_tool:Run SFC" becomes "run_sfc" and finds its label. An unknown "system_tool:my_Tool" is
// shown as "my Tool": the fallback starts again from the stored name to keep its case.
QString journalOperationLabel(const QString& operation) {
    QString key = operation.toLower();
    key.remove(kToolPrefix).replace(QLatin1Char(' '), QLatin1Char('_'));
    const auto known = operationLabels().constFind(key);
    if (known != operationLabels().constEnd()) return *known;
    QString shown = operation;
    return shown.remove(kToolPrefix).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
}

// The order decides: a status holding both "dry" and "read" is named a preview. An unknown status
// is returned as stored.
QString journalStatusLabel(const QString& status) {
    if (status == QStringLiteral("validated")) return QStringLiteral("Проверено");
    if (status == QStringLiteral("fixture")) return QStringLiteral("Резервный план");
    if (status.contains(QStringLiteral("dry"))) return QStringLiteral("Предпросмотр");
    if (status.contains(QStringLiteral("read"))) return QStringLiteral("Только чтение");
    return status;
}

// Worked out apart from the label, so a new status has to be considered in both functions.
QColor journalStatusColour(const QString& status) {
    if (status == QStringLiteral("validated")) return accent::statusGreen;
    if (status.contains(QStringLiteral("read"))) return accent::statusBlue;
    return accent::amber;
}

QString journalDetailsText(const QString& details) {
    static const std::array<std::pair<QString, QString>, 5> replacements{{
        {"core", "нативный модуль"},
        {"fixture", "резервные данные"},
        {"dry-run fallback plan", "резервный план предпросмотра"},
        {"dry-run helper plan", "защищённый план предпросмотра"},
        {"UAC named-pipe dry-run plan", "защищённый план с правами администратора"},
    }};
    QString text = details;
    // The pairs run in array order, each over the result of the one before, so a new pair must not
    // break up a phrase that a later one looks for.
    for (const auto& [engineWord, userWords] : replacements) text.replace(engineWord, userWords);
    return text;
}

QString journalDetailsIn(const QString& details, const QString& language) {
    const auto [written, diagnostics] = splitJournalDiagnostics(details);
    QList<SentenceTemplate> sentences = journalDetailSentences(written);
    QString translated;
    for (SentenceTemplate& sentence : sentences) {
        // Replaces the words inside the sentence before it is translated, so the sentence itself
        // still matches its template.
        for (auto& [placeholder, word] : sentence.words) word = journalDetailsText(word);
        translated += sentence.in(language);
    }
    // With no known sentence the whole text is the translation key, looked up after the word
    // replacement.
    if (sentences.isEmpty())
        translated = Translator::compiledIn().translate(language, journalDetailsText(written));
    // Added after translation, so the diagnostics are not translated, though the size rewriting
    // below still covers them.
    translated += diagnostics;
    // Russian shows the sizes as they were written.
    if (language == kSourceLanguage) return translated;
    // A number standing on its own followed by the unit of a size.
    static const QRegularExpression size(
        QStringLiteral(R"((?<![\w.,])(\d+(?:[.,]\d+)?) (Б|КБ|МБ|ГБ|ТБ)(?!\w))"),  // no-translation: a pattern
        QRegularExpression::UseUnicodePropertiesOption);
    // Copies the text piece by piece: what lies before a match, then the rewritten size. "1,5 ГБ"
    // is passed on as "1,5" and "ГБ". In "12 Байт" nothing matches, because with Unicode
    // properties on, the Cyrillic letter after "Б" counts as a word character.
    QString shown;
    qsizetype start = 0;
    for (const QRegularExpressionMatch& found : size.globalMatch(translated)) {
        shown += translated.mid(start, found.capturedStart() - start) +
                 writtenSizeIn(found.captured(1), found.captured(2), language);
        start = found.capturedEnd();
    }
    // The rest after the last match, or the whole text if there was none.
    return shown + translated.mid(start);
}

ComposedText journalDateText(ActivityTimestamp timestamp) {
    return ComposedText().addDateTime(localDateTime(timestamp));
}

QDate journalLocalDate(ActivityTimestamp timestamp) { return localDateTime(timestamp).date(); }

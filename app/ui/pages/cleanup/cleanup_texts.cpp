/*
 * Chooses and composes the sentences of the cleanup confirmation, its progress and its result from
 * plain data, without widgets or state of its own. The texts that depend on the kind of cleanup
 * test permanent deletion before system cleanup, so the wording before and after a run agrees.
 * Callers must therefore pass the same two flags to all of them. Counted sentences carry a form
 * for many and a form for one, and sizes are stored as bytes to be formatted later.
 */
#include "ui/pages/cleanup/cleanup_texts.h"

#include <utility>

#include "l10n/format_bytes.h"
#include "platform/platform_profile.h"

namespace cleanup_texts {

namespace {

// The leading space separates this sentence from the one it is appended to.
const QString kTrashAlsoEmptied = QStringLiteral(" Системная Корзина также будет очищена.");

QString number(qint64 value) { return QString::number(value); }

// The result's sentence in its forms for many and for one.
std::pair<QString, QString> resultForms(bool deletePermanently, bool systemCleanup) {
    // Permanent deletion is tested first: when it is on, nothing went to the Trash, so the mixed
    // sentence for system data would be untrue. The pair is ordered many, one, as resultMainLine()
    // unpacks it.
    if (deletePermanently) {
        return {QStringLiteral("{count} объектов ({size}) удалено навсегда."),
                QStringLiteral("{count} объект ({size}) удалён навсегда.")};
    }
    if (systemCleanup) {
        return {QStringLiteral("{count} объектов ({size}) обработано: системные временные данные удалены, "
                               "остальные объекты перемещены в Корзину."),
                QStringLiteral("{count} объект ({size}) обработан: системные временные данные удалены, "
                               "остальные объекты перемещены в Корзину.")};
    }
    return {QStringLiteral("{count} объектов ({size}) перемещено в Корзину."),
            QStringLiteral("{count} объект ({size}) перемещён в Корзину.")};
}

}  // namespace

// The two flags choose the main sentence, and a selected Trash adds a second one. A system cleanup
// with the Trash, not permanent, gives the system text plus kTrashAlsoEmptied. Without either flag
// the Trash has a full text of its own, because there the order matters: it is emptied first, so
// the files moved afterwards stay recoverable.
ComposedText confirmationNotice(const CleanupConfirmation& confirmation, bool deletePermanently) {
    if (deletePermanently) {
        ComposedText text(QStringLiteral("Выбранные файлы будут удалены без возможности восстановления."));
        if (confirmation.trash) text.add(kTrashAlsoEmptied);
        return text;
    }
    if (confirmation.systemCleanup) {
        ComposedText text(QStringLiteral(
            "Системные временные данные из утверждённого списка будут удалены без возможности "
            "восстановления. Остальные выбранные пользовательские данные останутся восстановимыми в "
            "Корзине."));
        if (confirmation.trash) text.add(kTrashAlsoEmptied);
        return text;
    }
    if (confirmation.trash) {
        return ComposedText(QStringLiteral(
            "Сначала будет очищена выбранная системная Корзина. Затем файлы из плана будут перемещены в "
            "Корзину и останутся восстановимыми."));
    }
    return ComposedText(QStringLiteral(
        "Файлы из этого точного плана будут перемещены в системную Корзину. Их можно восстановить, пока "
        "Корзина не очищена."));
}

// Appends to the caller's TEXT and returns a reference to it for chaining, so TEXT must outlive
// the chain.
ComposedText& addObjectCount(ComposedText& text, qint64 count) {
    return text.add(SentenceTemplate::counted(QStringLiteral("{count} объектов"),
                                              QStringLiteral("{count} объект"), count));
}

// The Trash is named beside the count and not included in it. With 12 items, the Trash and 5
// categories the line is "12 файлов + Корзина", the size, then "5 проверенных категорий".
ComposedText confirmationSummary(const CleanupConfirmation& confirmation) {
    ComposedText text;
    if (confirmation.trash) {
        text.add(SentenceTemplate::counted(QStringLiteral("{count} файлов + Корзина"),
                                           QStringLiteral("{count} файл + Корзина"),
                                           confirmation.items.size()));
    } else {
        addObjectCount(text, confirmation.items.size());
    }
    text.addValue(QStringLiteral(" · "))
        .addSize(confirmation.bytes)
        .addValue(QStringLiteral(" · "))
        .add(SentenceTemplate::counted(QStringLiteral("{count} проверенных категорий"),
                                       QStringLiteral("{count} проверенная категория"),
                                       confirmation.categoryCount));
    return text;
}

QString confirmButtonLabel(bool deletePermanently, bool systemCleanup) {
    if (deletePermanently) return QStringLiteral("Удалить навсегда");
    if (systemCleanup) return QStringLiteral("Очистить выбранное");
    return QStringLiteral("Переместить в Корзину");
}

// TOTAL fills {count} and so picks the form of the noun, while DONE is a plain added value. For 2
// of 5 the result is "2 из 5 категорий".
SentenceTemplate categoriesDone(int done, int total) {
    SentenceTemplate sentence = SentenceTemplate::counted(
        QStringLiteral("{done} из {count} категорий"), QStringLiteral("{done} из {count} категории"), total);
    sentence.values.append({QStringLiteral("{done}"), number(done)});
    return sentence;
}

ComposedText progressLabel(const CleanupProgress& progress) {
    switch (progress.step) {
        case CleanupProgress::Step::Preparing:
            return ComposedText(QStringLiteral("Подготовка очистки"));
        case CleanupProgress::Step::EmptyingTrash:
            return ComposedText(QStringLiteral("Очистка системной Корзины"));
        // This step leaves the switch for the return below, the one place where ruleId is read.
        // Without a default label, compilers can warn when a new step is not handled.
        case CleanupProgress::Step::CleaningRule:
            break;
    }
    return ComposedText(QStringLiteral("Очистка: ")).add(PlatformProfile::cleanupRuleLabel(progress.ruleId));
}

QString resultTitle(const CleanupExecutionResult& result) {
    return result.partial ? QStringLiteral("Очистка завершена частично")
                          : QStringLiteral("Очистка завершена");
}

ComposedText resultMainLine(const CleanupExecutionResult& result, bool deletePermanently,
                            bool systemCleanup) {
    const auto [many, one] = resultForms(deletePermanently, systemCleanup);
    SentenceTemplate sentence = SentenceTemplate::counted(many, one, result.moved);
    // The size goes in as bytes for the {size} placeholder; counted() has dealt with {count}.
    sentence.sizeBytes = result.movedBytes;
    return ComposedText(sentence);
}

// With nothing skipped and nothing failed there is no line at all. If one of them is positive both
// are given, so 0 skipped and 2 failed reads "Пропущено: 0. Ошибок: 2."
std::optional<ComposedText> resultProblemLine(const CleanupExecutionResult& result) {
    if (result.skipped <= 0 && result.failed <= 0) return std::nullopt;
    ComposedText text(QStringLiteral("Пропущено: "));
    text.addValue(number(result.skipped))
        .add(QStringLiteral(". Ошибок: "))
        .addValue(number(result.failed))
        .add(QStringLiteral(". Занятые или изменившиеся файлы оставлены без изменений."));
    return text;
}

// An emptied Trash takes precedence over both flags, and its freed size replaces the advice. The
// last text, which asks the user to empty the Trash, is reached when none of the three cases
// applies.
ComposedText resultFootnote(const std::optional<TrashCleanupResult>& trash, bool deletePermanently,
                            bool systemCleanup) {
    if (trash) {
        return ComposedText(QStringLiteral("Системная Корзина очищена: "))
            .addSize(trash->removedBytes, ByteStyle::Answer)
            .addValue(QStringLiteral("."));
    }
    if (deletePermanently) {
        return ComposedText(QStringLiteral("Место освобождено сразу. Удалённые файлы восстановить нельзя."));
    }
    if (systemCleanup) {
        return ComposedText(QStringLiteral(
            "Системные временные данные удалены сразу. Остальные объекты можно восстановить из Корзины, "
            "пока она не очищена."));
    }
    return ComposedText(
        QStringLiteral("Для фактического освобождения места очистите системную Корзину. До этого файлы можно "
                       "восстановить."));
}

}  // namespace cleanup_texts

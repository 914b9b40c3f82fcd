/*
 * Turns the cleanup state, its plans and its results into the sentences shown before, during and
 * after a run. The functions only read their arguments and return a new value, so they can be
 * called again on each redraw. Sentences are put together from pieces: add() gets phrases and
 * labels, addValue() numbers, paths and bare punctuation, and addSize() byte counts. What they say
 * about order and recovery has to match what SmartCleanupController::run() does.
 */
#include "ui/pages/cleanup/smart_cleanup_texts.h"

#include "domain/cleanup/smart_cleanup_policy.h"
#include "l10n/format_bytes.h"
#include "ui/pages/cleanup/cleanup_texts.h"

namespace smart_cleanup_texts {

namespace {

QString number(qint64 value) { return QString::number(value); }

}  // namespace

ComposedText planSummary(const SmartCleanupState& state) {
    ComposedText text(QStringLiteral("Выбрано: "));
    // With an itemCount() of 12 and the Trash selected the line begins "Выбрано: 12 + Корзина · ",
    // followed by the selected and then the available size.
    text.addValue(number(state.itemCount()));
    if (state.hasSelectedTrash()) text.add(QStringLiteral(" + Корзина"));
    text.addValue(QStringLiteral(" · "));
    text.addSize(state.totalBytes());
    text.add(QStringLiteral(" из "));
    text.addSize(state.availableBytes());
    text.add(QStringLiteral(" проверенных кандидатов"));
    return text;
}

ComposedText banner(const SmartCleanupState& state) {
    // Work takes precedence over a notice. The notice gets the banner only when there is no work,
    // which is also when the plan view hides its separate notice label.
    if (state.hasWork()) return planSummary(state);
    if (state.noticeText) return ComposedText(*state.noticeText);
    return ComposedText(QStringLiteral("Нет данных для очистки"));
}

ComposedText failedRules(const SmartCleanupState& state) {
    ComposedText text(QStringLiteral("Не удалось проверить: "));
    for (qsizetype index = 0; index < state.failedLabels.size(); ++index) {
        // The separator goes before each label but the first, so two labels read "A, B" and a
        // single one stands alone.
        if (index > 0) text.addValue(QStringLiteral(", "));
        text.add(state.failedLabels[index]);
    }
    text.add(QStringLiteral(". Их объём не включён в результат."));
    return text;
}

ComposedText explanation(const SmartCleanupState& state) {
    // Permanent deletion is tested first because the two texts below promise that files stay
    // recoverable. The text for a selected Trash also relies on run() emptying it before files are
    // moved there.
    if (state.deletePermanently) {
        ComposedText text(QStringLiteral("Выбранные файлы будут удалены навсегда."));
        if (state.hasSelectedTrash()) text.add(QStringLiteral(" Системная Корзина также будет очищена."));
        text.add(QStringLiteral(" Новые файлы после проверки в план не попадут."));
        return text;
    }
    if (state.hasSelectedTrash()) {
        return ComposedText(
            QStringLiteral("Сначала будет очищена выбранная Корзина, затем показанные файлы будут "
                           "перемещены в неё и останутся восстановимыми."));
    }
    return ComposedText(
        QStringLiteral("Показанные файлы будут перемещены в системную Корзину и останутся "
                       "восстановимыми. Место освободится после её очистки."));
}

ComposedText runButton(const SmartCleanupState& state) {
    ComposedText text(state.deletePermanently ? QStringLiteral("Удалить выбранное")
                                              : QStringLiteral("В Корзину"));
    text.addValue(QStringLiteral(" ("));
    text.addSize(state.totalBytes());
    text.addValue(QStringLiteral(")"));
    return text;
}

ComposedText categorySubtitle(const SmartCleanupState& state, const CleanupPlanResult& plan) {
    const SmartCleanupAdvice& advice = smartCleanupAdvice(plan.ruleId);
    ComposedText text(advice.recommended ? QStringLiteral("Рекомендуется") : QStringLiteral("По желанию"));
    text.add(QStringLiteral(" · Выбрано: "));
    // The second number counts the items listed in the plan: 3 ticked out of 10 gives "3 / 10. ".
    // For a truncated plan that is not everything found, hence the extra sentence at the end.
    text.addValue(number(state.selectedCount(plan)) + QStringLiteral(" / ") + number(plan.items.size()) +
                  QStringLiteral(". "));
    text.add(advice.note);
    if (plan.truncated) text.add(QStringLiteral(" Показана только часть найденного."));
    return text;
}

ComposedText itemLine(const CleanupPlanItemResult& item) {
    ComposedText text;
    // The plain path stands in when the item has no display path.
    text.addValue(item.displayPath.value_or(item.path) + QStringLiteral(" · "));
    text.addSize(item.sizeBytes, ByteStyle::Answer);
    return text;
}

ComposedText confirmation(const SmartCleanupState& state) {
    ComposedText text(QStringLiteral("Выбрано: "));
    text.addValue(number(state.itemCount()) + QStringLiteral(" · "));
    text.addSize(state.totalBytes());
    text.addValue(QStringLiteral(". "));
    // run() asks for confirmation when deletion is permanent or the Trash is selected, so the
    // second wording goes with a selected Trash, whose own loss is stated next.
    text.add(state.deletePermanently ? QStringLiteral("Файлы будут удалены без возможности восстановления.")
                                     : QStringLiteral("Новые файлы попадут в Корзину."));
    if (state.hasSelectedTrash()) {
        text.addValue(QStringLiteral("\n"));
        text.add(QStringLiteral("Содержимое Корзины будет удалено без возможности восстановления."));
    }
    // Selected categories that are not recommended are named one by one, so that two of them end
    // the prompt with "Дополнительные категории: A, B."; with none the line is left out.
    QStringList additional;
    for (const CleanupPlanResult& plan : state.actionablePlans()) {
        if (!smartCleanupAdvice(plan.ruleId).recommended) additional.append(smartCleanupLabel(plan.ruleId));
    }
    if (!additional.isEmpty()) {
        text.addValue(QStringLiteral("\n"));
        text.add(QStringLiteral("Дополнительные категории: "));
        for (qsizetype index = 0; index < additional.size(); ++index) {
            if (index > 0) text.addValue(QStringLiteral(", "));
            text.add(additional[index]);
        }
        text.addValue(QStringLiteral("."));
    }
    return text;
}

ComposedText status(const SmartCleanupStatus& status) {
    switch (status.step) {
        case SmartCleanupStatus::Step::preparing:
            return ComposedText(QStringLiteral("Подготавливаем единый план очистки…"));
        case SmartCleanupStatus::Step::starting:
            return ComposedText(QStringLiteral("Начинаем очистку…"));
        case SmartCleanupStatus::Step::emptyingTrash:
            return ComposedText(QStringLiteral("Очистка системной Корзины…"));
        case SmartCleanupStatus::Step::cleaningPage:
            // This step needs the rule and the page, so it leaves the switch for the sentence
            // below, which for page 2 ends in "страница 2".
            break;
    }
    return ComposedText(QStringLiteral("Очистка: "))
        .add(smartCleanupLabel(status.ruleId))
        .add(QStringLiteral(" · страница "))
        .addValue(QString::number(status.page));
}

ComposedText runningProgress(const SmartCleanupState& state) {
    ComposedText text(cleanup_texts::categoriesDone(state.completedSteps, state.totalSteps));
    text.addValue(QStringLiteral(" · "));
    // deletedBytes also holds what emptying the Trash removed, whereas trashedBytes holds only
    // what the rules moved.
    if (state.deletePermanently) {
        text.addSize(state.deletedBytes);
        text.add(QStringLiteral(" удалено по отчёту ядра"));
    } else {
        text.addSize(state.trashedBytes);
        text.add(QStringLiteral(" в Корзину"));
    }
    return text;
}

bool isCleanRun(const SmartCleanupState& state) {
    // Skipped items count against a clean run too, so one selected file that vanished before its
    // page was executed is enough for the warning title.
    return !state.noticeText && state.failedCount < 1 && state.skippedCount < 1 && !state.trashError;
}

ComposedText deletedLine(const SmartCleanupState& state) {
    ComposedText text(QStringLiteral("Удалено по отчёту ядра: "));
    // In a run that only moves files this is the size removed from the Trash, or 0 if the Trash
    // was not emptied.
    text.addSize(state.deletedBytes);
    text.addValue(QStringLiteral("."));
    return text;
}

ComposedText trashedLine(const SmartCleanupState& state) {
    ComposedText text(QStringLiteral("В Корзину: "));
    text.addSize(state.trashedBytes);
    text.add(QStringLiteral(". Место освободится после её очистки."));
    return text;
}

ComposedText countsLine(const SmartCleanupState& state) {
    ComposedText text(QStringLiteral("Обработано: "));
    // movedCount grows in both modes, so this number covers permanently deleted files as well as
    // those moved to the Trash.
    text.add(SentenceTemplate::counted(QStringLiteral("{count} объектов"), QStringLiteral("{count} объект"),
                                       state.movedCount));
    text.add(QStringLiteral(". Пропущено: "));
    text.addValue(number(state.skippedCount));
    text.add(QStringLiteral(". Ошибок: "));
    text.addValue(number(state.failedCount));
    text.addValue(QStringLiteral("."));
    return text;
}

ComposedText emptiedTrashLine(const TrashCleanupResult& result) {
    ComposedText text(QStringLiteral("Корзина очищена: "));
    // These bytes are already part of the total in deletedLine(), so the two figures must not be
    // added together.
    text.addSize(result.removedBytes, ByteStyle::Answer);
    text.addValue(QStringLiteral("."));
    return text;
}

}  // namespace smart_cleanup_texts

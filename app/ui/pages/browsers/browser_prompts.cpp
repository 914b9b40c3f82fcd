/*
 * Composes the wording of the prompts shown before and after cleaning browser data, and the counts
 * shown while a cleanup runs. The functions keep no state: each turns plans, a tally, a site row
 * or a page state into a new value and leaves showing it to the caller. Phrases, counted sentences
 * and sizes stay separate parts of a ComposedText instead of being flattened into one string here.
 * The permanent flag changes the wording alone, so it has to match the way the cleanup is really
 * carried out.
 */
#include "ui/pages/browsers/browser_prompts.h"

#include <algorithm>

#include "domain/browsers/browser_page_state.h"
#include "ui/pages/cleanup/cleanup_texts.h"

namespace browser_prompts {

namespace {

// COUNT objects taking BYTES, in the singular for one.
SentenceTemplate objectsAndSize(qint64 count, qint64 bytes, ByteStyle style) {
    // Both forms go in and the count picks one, while {size} is filled from the two size fields
    // set below; without them the placeholder would have no figure of its own.
    SentenceTemplate sentence = SentenceTemplate::counted(QStringLiteral("{count} объектов · {size}"),
                                                          QStringLiteral("{count} объект · {size}"), count);
    sentence.sizeBytes = bytes;
    sentence.sizeStyle = style;
    return sentence;
}

// The cleanup of COUNT objects taking BYTES, moved to the Trash or deleted for good.
SentenceTemplate removedObjects(qint64 count, qint64 bytes, bool permanently) {
    // The whole sentence is chosen by the flag because the verb agrees with the noun in both
    // number and outcome, so it can't be put together from smaller pieces.
    SentenceTemplate sentence =
        permanently
            ? SentenceTemplate::counted(QStringLiteral("{count} объектов ({size}) удалено навсегда."),
                                        QStringLiteral("{count} объект ({size}) удалён навсегда."), count)
            : SentenceTemplate::counted(QStringLiteral("{count} объектов ({size}) перемещено в Корзину."),
                                        QStringLiteral("{count} объект ({size}) перемещён в Корзину."),
                                        count);
    sentence.sizeBytes = bytes;
    return sentence;
}

}  // namespace

PromptRequest categoryConfirmation(const QList<CleanupPlanResult>& plans, bool permanently) {
    // The totals are summed from the same plans that are listed below, so the headline figure
    // covers exactly the bullets: plans of 3 and 2 items read as 5 objects. An empty list gives
    // zero totals and no bullets.
    qint64 items = 0;
    qint64 bytes = 0;
    for (const CleanupPlanResult& plan : plans) {
        items += plan.items.size();
        bytes += plan.totalBytes;
    }
    ComposedText text(
        permanently ? QStringLiteral("Если браузер запущен, Kalvor предложит закрыть его перед очисткой. "
                                     "Выбранные файлы будут удалены без возможности восстановления.")
                    : QStringLiteral("Если браузер запущен, Kalvor предложит закрыть его перед очисткой. "
                                     "Выбранные файлы будут перемещены в системную Корзину и останутся "
                                     "восстановимыми."));
    // Separators and numbers go in through addValue, phrases through add; keep to that split when
    // adding parts.
    text.addValue(QStringLiteral("\n\n")).add(objectsAndSize(items, bytes, ByteStyle::Rounded));
    // One bullet per plan, in the order given. A plan without items still gets its line, and the
    // byte style differs from that of the total above.
    for (const CleanupPlanResult& plan : plans) {
        text.addValue(QStringLiteral("\n• "))
            .add(browserCategoryLabel(plan.ruleId))
            .addValue(QStringLiteral(": "))
            .add(objectsAndSize(plan.items.size(), plan.totalBytes, ByteStyle::PlanTotal));
    }
    text.addValue(QStringLiteral("\n\n"))
        .add(QStringLiteral("Пароли и данные автозаполнения не читаются и не затрагиваются."));
    return {QStringLiteral("Очистить данные браузеров?"), text, QStringLiteral("Отмена"),
            permanently ? QStringLiteral("Удалить навсегда") : QStringLiteral("Переместить в Корзину"),
            QStringLiteral("delete")};
}

PromptRequest categoryResult(const BrowserCleanupTally& tally, bool permanently) {
    // Skipped and failed objects are reported even at zero, and they are not part of the moved
    // count that opens the sentence.
    ComposedText text(removedObjects(tally.moved, tally.movedBytes, permanently));
    text.add(QStringLiteral(" Пропущено: "))
        .addValue(QString::number(tally.skipped))
        .add(QStringLiteral(". Ошибок: "))
        .addValue(QString::number(tally.failed) + QLatin1Char('.'));
    return {
        tally.partial() ? QStringLiteral("Очистка завершена частично") : QStringLiteral("Браузеры очищены"),
        text, QString(), QStringLiteral("Готово"), QStringLiteral("check")};
}

PromptRequest domainConfirmation(const BrowserDomainItem& row, bool permanently) {
    // The size leads the text, followed by the row's data type as a phrase, the scope of the
    // cleanup and last the sentence that depends on the permanent flag.
    ComposedText text = ComposedText::size(row.sizeBytes);
    text.addValue(QStringLiteral(" · "))
        .add(row.dataType)
        .add(QStringLiteral(". Будут затронуты только локальные данные выбранного сайта. Пароли, cookie и "
                            "автозаполнение не удаляются. Сайт может сбросить настройки или попросить войти "
                            "заново. "))
        .add(permanently ? QStringLiteral("Удаление будет безвозвратным.")
                         : QStringLiteral("Файлы будут перемещены в Корзину."));
    return {QStringLiteral("Очистить данные ") + row.domain + QLatin1Char('?'), text,
            QStringLiteral("Отмена"), permanently ? QStringLiteral("Удалить") : QStringLiteral("В Корзину"),
            QStringLiteral("delete")};
}

PromptRequest domainResult(const CleanupExecutionResult& result) {
    // The opening figures carry no verb, so the same text serves both ways of removal and the
    // function needs no permanent flag.
    ComposedText text(objectsAndSize(result.moved, result.movedBytes, ByteStyle::Answer));
    text.add(QStringLiteral(". Пропущено: "))
        .addValue(QString::number(result.skipped))
        .add(QStringLiteral(". Ошибок: "))
        .addValue(QString::number(result.failed) + QLatin1Char('.'));
    return {result.partial ? QStringLiteral("Очистка завершена частично")
                           : QStringLiteral("Данные сайта очищены"),
            text, QString(), QStringLiteral("Готово"), QStringLiteral("check")};
}

ComposedText runningCounts(const BrowserPageState& state) {
    // The total, not the done count, picks the word form, since the noun follows it: "0 из 1
    // объекта" but "1 из 40 объектов".
    SentenceTemplate objects =
        SentenceTemplate::counted(QStringLiteral("{done} из {count} объектов"),
                                  QStringLiteral("{done} из {count} объекта"), state.totalItems);
    // The clamp caps progress at the total, so 45 processed of 40 reads "40 из 40". It needs a
    // total that is not negative, because std::clamp requires ordered bounds.
    objects.values.append({QStringLiteral("{done}"),
                           QString::number(std::clamp(state.processedItems, qint64(0), state.totalItems))});
    ComposedText counts(cleanup_texts::categoriesDone(state.pagesDone, state.totalPages));
    counts.addValue(QStringLiteral(" · ")).add(objects).addValue(QStringLiteral(" · "));
    return counts.addSize(state.movedBytes).add(QStringLiteral(" освобождено"));
}

}  // namespace browser_prompts

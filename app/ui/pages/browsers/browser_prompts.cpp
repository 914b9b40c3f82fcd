#include "ui/pages/browsers/browser_prompts.h"

#include "domain/browsers/browser_page_state.h"

namespace browser_prompts {

PromptRequest categoryConfirmation(const QList<CleanupPlanResult>& plans, bool permanently) {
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
    text.addValue(QStringLiteral("\n\n") + QString::number(items)).add(QStringLiteral(" объектов · "));
    text.addSize(bytes);
    for (const CleanupPlanResult& plan : plans) {
        text.addValue(QStringLiteral("\n• "))
            .add(browserCategoryLabel(plan.ruleId))
            .addValue(QStringLiteral(": ") + QString::number(plan.items.size()))
            .add(QStringLiteral(" объектов · "));
        text.addSize(plan.totalBytes, ByteStyle::PlanTotal);
    }
    text.addValue(QStringLiteral("\n\n"))
        .add(QStringLiteral("Пароли и данные автозаполнения не читаются и не затрагиваются."));
    return {QStringLiteral("Очистить данные браузеров?"), text, QStringLiteral("Отмена"),
            permanently ? QStringLiteral("Удалить навсегда") : QStringLiteral("Переместить в Корзину"),
            QStringLiteral("delete")};
}

PromptRequest categoryResult(const BrowserCleanupTally& tally, bool permanently) {
    ComposedText text;
    text.addValue(QString::number(tally.moved)).add(QStringLiteral(" объектов ("));
    text.addSize(tally.movedBytes)
        .add(permanently ? QStringLiteral(") удалено навсегда.") : QStringLiteral(") перемещено в Корзину."))
        .add(QStringLiteral(" Пропущено: "))
        .addValue(QString::number(tally.skipped))
        .add(QStringLiteral(". Ошибок: "))
        .addValue(QString::number(tally.failed) + QLatin1Char('.'));
    return {
        tally.partial() ? QStringLiteral("Очистка завершена частично") : QStringLiteral("Браузеры очищены"),
        text, QString(), QStringLiteral("Готово"), QStringLiteral("check")};
}

PromptRequest domainConfirmation(const BrowserDomainItem& row, bool permanently) {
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
    ComposedText text;
    text.addValue(QString::number(result.moved)).add(QStringLiteral(" объектов · "));
    text.addSize(result.movedBytes, ByteStyle::Answer)
        .add(QStringLiteral(". Пропущено: "))
        .addValue(QString::number(result.skipped))
        .add(QStringLiteral(". Ошибок: "))
        .addValue(QString::number(result.failed) + QLatin1Char('.'));
    return {result.partial ? QStringLiteral("Очистка завершена частично")
                           : QStringLiteral("Данные сайта очищены"),
            text, QString(), QStringLiteral("Готово"), QStringLiteral("check")};
}

}  // namespace browser_prompts

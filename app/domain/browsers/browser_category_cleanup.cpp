#include "domain/browsers/browser_category_cleanup.h"

#include <QSet>
#include <algorithm>

#include "bridge/coded_error.h"
#include "domain/browsers/browser_page_state.h"
#include "domain/cleanup/cleanup_plan_client.h"

namespace {

// A progress headline naming the category, translated as one sentence.
SentenceTemplate categoryHeadline(const QString& templateText, const QString& category) {
    return {templateText, {}, {{QStringLiteral("{category}"), category}}};
}

QSet<QString> itemIdsOf(const CleanupPlanResult& page) {
    QSet<QString> ids;
    for (const CleanupPlanItemResult& item : page.items) ids.insert(item.id);
    return ids;
}

// The fresh page may have lost items since the scan, never gained one.
bool isSamePage(const CleanupPlanResult& scanned, const CleanupPlanResult& fresh) {
    const QSet<QString> known = itemIdsOf(scanned);
    const bool gained =
        std::any_of(fresh.items.begin(), fresh.items.end(),
                    [&known](const CleanupPlanItemResult& item) { return !known.contains(item.id); });
    return fresh.source == QLatin1String("core") && fresh.offset == scanned.offset && !gained;
}

}  // namespace

CodedError BrowserCategoryCleanup::scanChangedError() {
    return CodedError(QStringLiteral("scan_changed"),
                      QStringLiteral("Состав файлов изменился при постраничном поиске. Повторите проверку."));
}

BrowserCategoryCleanup::BrowserCategoryCleanup(QStringList rules,
                                               QMap<QString, QList<CleanupPlanResult>> pages,
                                               QMap<QString, CleanupPlanResult> merged)
    : rules_(std::move(rules)), pages_(std::move(pages)), merged_(std::move(merged)) {}

QList<CleanupPlanResult> BrowserCategoryCleanup::pagesOf(const QString& rule) const {
    const auto pages = pages_.constFind(rule);
    if (pages != pages_.constEnd()) return *pages;
    const auto merged = merged_.constFind(rule);
    return merged != merged_.constEnd() ? QList<CleanupPlanResult>{*merged} : QList<CleanupPlanResult>{};
}

int BrowserCategoryCleanup::pageCount() const {
    int count = 0;
    for (const QString& rule : rules_) {
        if (!pages_.contains(rule)) {
            ++count;
            continue;
        }
        for (const CleanupPlanResult& page : pages_.value(rule)) count += page.items.isEmpty() ? 0 : 1;
    }
    return count;
}

QCoro::Task<BrowserCleanupTally> BrowserCategoryCleanup::run(const CleanupPlanClient& plans,
                                                             bool deletePermanently,
                                                             Observer observer) const {
    BrowserCleanupTally tally;
    for (const QString& rule : rules_) {
        const QString label = browserCategoryLabel(rule);
        const QList<CleanupPlanResult> pages = pagesOf(rule);
        for (auto page = pages.crbegin(); page != pages.crend(); ++page) {
            if (page->items.isEmpty()) continue;
            observer.onHeadline(categoryHeadline(QStringLiteral("Обновляем план: {category}"), label));
            const CleanupPlanResult scanned = *page;
            const CleanupPlanResult fresh =
                co_await plans.buildCleanupPlan(rule, scanned.limit, scanned.offset);
            if (!isSamePage(scanned, fresh)) {
                tally.scanChanged = true;
                co_return tally;
            }
            observer.onHeadline(categoryHeadline(QStringLiteral("Очистка: {category}"), label));
            if (!fresh.items.isEmpty()) {
                const CleanupExecutionResult result =
                    co_await plans.executeCleanupPlan(fresh, deletePermanently);
                tally.moved += result.moved;
                tally.movedBytes += result.movedBytes;
                tally.skipped += result.skipped;
                tally.failed += result.failed;
                tally.processed += result.moved + result.skipped + result.failed;
            }
            tally.skipped += std::max<qint64>(0, itemIdsOf(scanned).size() - fresh.items.size());
            ++tally.pagesDone;
            observer.onPage(tally);
        }
    }
    co_return tally;
}

/*
 * Holds the page's fixed tables of categories and browsers and derives from BrowserPageState the
 * lists and totals shown. Nothing derived is stored: detectedBrowsers() rebuilds browserItems() on
 * each call, and selectedTotalBytes() rebuilds selectedPlans(), so results follow plansByRule and
 * ticks at once, at the cost of a new pass. The order of both tables carries meaning, because
 * ticks are matched to categories by position and detected browsers come out in table order.
 */
#include "domain/browsers/browser_page_state.h"

#include <algorithm>

const QList<BrowserCategory>& browserCategories() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A category's position is its index in ticks: with the default {true, false, false,
    // false} only browser_cache is ticked, so moving an entry changes what gets cleaned.
    static const QList<BrowserCategory> categories{
        {QStringLiteral("Интернет-кэш"), QStringLiteral("browser_cache"), QStringLiteral("low")},
        {QStringLiteral("Cookie-файлы"), QStringLiteral("browser_cookies"), QStringLiteral("medium")},
        {QStringLiteral("История посещений и загрузок"), QStringLiteral("browser_history"),
         QStringLiteral("medium")},
        {QStringLiteral("Сеансы"), QStringLiteral("browser_sessions"), QStringLiteral("medium")},
    };
    return categories;
}

QString browserCategoryLabel(const QString& rule) {
    for (const BrowserCategory& category : browserCategories()) {
        if (category.rule == rule) return category.label;
    }
    return QStringLiteral("Данные браузера");
}

const QList<BrowserSpec>& browserSpecs() {
    // Markers are searched for in lower-cased paths, so one with a capital letter would match
    // nothing. Both slash styles are listed because separators are compared as they stand.
    static const QList<BrowserSpec> specs{
        {QStringLiteral("Safari"),
         QStringLiteral(":/assets/browser/safari.svg"),
         0xFF2A9DF4,
         {QStringLiteral("com.apple.safari"), QStringLiteral("/safari/"),
          QStringLiteral("/library/cookies/")}},
        {QStringLiteral("Google Chrome"),
         QStringLiteral(":/assets/browser/chrome.svg"),
         0xFF28C76F,
         {QStringLiteral("/google/chrome/"), QStringLiteral("/google-chrome/"),
          QStringLiteral("\\google\\chrome\\")}},
        {QStringLiteral("Microsoft Edge"),
         QStringLiteral(":/assets/browser/edge.svg"),
         0xFF20D6E8,
         {QStringLiteral("/microsoft edge/"), QStringLiteral("\\microsoft\\edge\\")}},
        {QStringLiteral("Mozilla Firefox"),
         QStringLiteral(":/assets/browser/firefox.svg"),
         0xFFFF8A3D,
         {QStringLiteral("/firefox/"), QStringLiteral("\\mozilla\\firefox\\")}},
        {QStringLiteral("Yandex Browser"),
         QStringLiteral(":/assets/browser/yandex.svg"),
         0xFFFF5367,
         {QStringLiteral("/yandexbrowser/"), QStringLiteral("\\yandex\\yandexbrowser\\")}},
        {QStringLiteral("Opera"),
         QStringLiteral(":/assets/browser/opera.svg"),
         0xFFFF3158,
         {QStringLiteral("/com.operasoftware."), QStringLiteral("\\opera software\\")}},
    };
    return specs;
}

int clampedIndex(int index, qsizetype count) {
    // Must come first: with a count of 0 the upper bound would be -1, below the lower one, and
    // std::clamp is undefined then. Otherwise, with 3 entries, 7 gives 2 and -1 gives 0. The 0 for
    // an empty list is no valid position, so callers test for emptiness before indexing.
    if (count <= 0) return 0;
    return std::clamp(index, 0, int(count - 1));
}

QList<DryRunItem> BrowserPageState::browserItems() const {
    QStringList rules;
    for (const BrowserCategory& category : browserCategories()) rules.append(category.rule);
    // Rules outside the category table follow in the map's ascending key order, so their items are
    // still listed, under the fallback label.
    for (const QString& rule : plansByRule.keys()) {
        if (!rules.contains(rule)) rules.append(rule);
    }
    QList<DryRunItem> items;
    for (const QString& rule : rules) {
        const auto plan = plansByRule.constFind(rule);
        if (plan == plansByRule.constEnd()) continue;
        const QString label = browserCategoryLabel(rule);
        // Chosen from the rule, not read from the category's risk field, so a changed risk word
        // has to be changed in both places.
        const QString risk =
            rule == QLatin1String("browser_cache") ? QStringLiteral("low") : QStringLiteral("medium");
        for (const CleanupPlanItemResult& item : plan->items) {
            items.append({label, item.path, item.size, item.sizeBytes, risk});
        }
    }
    return items;
}

QList<DetectedBrowser> BrowserPageState::detectedBrowsers() const {
    const QList<DryRunItem> items = browserItems();
    // Lowered once per item rather than once per browser; entry N here belongs to items.at(N),
    // which keeps the path's original case.
    QList<QString> lowered;
    lowered.reserve(items.size());
    for (const DryRunItem& item : items) lowered.append(item.path.toLower());
    QList<DetectedBrowser> detected;
    for (const BrowserSpec& spec : browserSpecs()) {
        DetectedBrowser browser{spec, {}, 0};
        for (qsizetype index = 0; index < items.size(); ++index) {
            const QString& path = lowered.at(index);
            const bool belongs =
                std::any_of(spec.markers.begin(), spec.markers.end(),
                            [&path](const QString& marker) { return path.contains(marker); });
            if (!belongs) continue;
            // The search goes on with the next browser even after a match, so the browsers' totals
            // may add up to more than the items' own sum. An item matching no marker appears only
            // in browserItems().
            browser.items.append(items.at(index));
            browser.totalBytes += items.at(index).sizeBytes;
        }
        // Browsers without items are left out, so positions here differ from those in
        // browserSpecs(): with only Chrome and Opera found, Opera is 1.
        if (!browser.items.isEmpty()) detected.append(std::move(browser));
    }
    return detected;
}

QList<CleanupPlanResult> BrowserPageState::selectedPlans() const {
    QList<CleanupPlanResult> plans;
    const QList<BrowserCategory>& categories = browserCategories();
    for (qsizetype index = 0; index < categories.size(); ++index) {
        // value() yields false past the end, so a ticks list shorter than the table counts as
        // unticked.
        if (!ticks.value(index)) continue;
        const auto plan = plansByRule.constFind(categories.at(index).rule);
        if (plan != plansByRule.constEnd() && !plan->items.isEmpty() && !plan->truncated) plans.append(*plan);
    }
    return plans;
}

qint64 BrowserPageState::selectedTotalBytes() const {
    qint64 total = 0;
    for (const CleanupPlanResult& plan : selectedPlans()) total += plan.totalBytes;
    return total;
}

QString BrowserPageState::planSource() const {
    // Nothing scanned yet: no data of any kind is shown.
    if (plansByRule.isEmpty()) return QStringLiteral("pending");
    const bool unanswered = std::any_of(
        plansByRule.begin(), plansByRule.end(),
        [](const CleanupPlanResult& plan) { return plan.source == QLatin1String("unavailable"); });
    // One unavailable plan outweighs the rest: core with unavailable gives "unavailable", while
    // core with some other source falls through to "fixture".
    if (unanswered) return QStringLiteral("unavailable");
    const bool fromCore =
        std::all_of(plansByRule.begin(), plansByRule.end(),
                    [](const CleanupPlanResult& plan) { return plan.source == QLatin1String("core"); });
    return fromCore ? QStringLiteral("core") : QStringLiteral("fixture");
}

QList<BrowserDomainItem> BrowserPageState::sortedDomainRows() const {
    // A copy is sorted, so the inventory keeps the bridge's order, and the stable sorts fall back
    // on that order for equal rows.
    QList<BrowserDomainItem> rows = inventory ? inventory->items : QList<BrowserDomainItem>{};
    if (sortKey == QLatin1String("date")) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const BrowserDomainItem& left, const BrowserDomainItem& right) {
                             // Newest first; a missing time counts as 0 and so sinks below every
                             // row with a later time.
                             return left.lastUsedAtMs.value_or(0) > right.lastUsedAtMs.value_or(0);
                         });
    } else if (sortKey == QLatin1String("domain")) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const BrowserDomainItem& left, const BrowserDomainItem& right) {
                             return left.domain.toLower() < right.domain.toLower();
                         });
    } else {
        // Largest first, and also the fallback for a sort key that is not recognised.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const BrowserDomainItem& left, const BrowserDomainItem& right) {
                             return left.sizeBytes > right.sizeBytes;
                         });
    }
    return rows;
}

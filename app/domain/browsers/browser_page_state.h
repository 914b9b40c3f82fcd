#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "domain/browsers/browser_records.h"
#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/dry_run_result.h"
#include "l10n/sentence_template.h"

// One category of the browser data page: what the user ticks, backed by one
// cleanup rule of the core.
struct BrowserCategory {
    QString label;
    QString rule;
    // The risk word shown for its items.
    QString risk;
};

// The four categories, in display and cleaning order. Saved passwords and
// autofill data are deliberately not among them.
const QList<BrowserCategory>& browserCategories();
// The label of RULE's category; "Данные браузера" for a rule of none.
QString browserCategoryLabel(const QString& rule);

// A browser the page recognises in the found paths.
struct BrowserSpec {
    QString name;
    // Resource path of the logo.
    QString logo;
    // 0xAARRGGBB
    quint32 tint;
    // Lower-case fragments of the paths of its data.
    QStringList markers;
};

// The six browsers, in display order.
const QList<BrowserSpec>& browserSpecs();

// A browser with data found, and that data.
struct DetectedBrowser {
    BrowserSpec spec;
    QList<DryRunItem> items;
    qint64 totalBytes = 0;
};

// Everything the browser data page shows: the last scan's result, the
// progress of a running cleanup and the user's choices.
struct BrowserPageState {
    // Keyed by rule: each rule's pages merged, and the pages themselves.
    QMap<QString, CleanupPlanResult> plansByRule;
    QMap<QString, QList<CleanupPlanResult>> pagesByRule;
    std::optional<BrowserDomainInventory> inventory;
    QSet<QString> excludedSiteKeys;
    // A scan or a cleanup runs.
    bool busy = true;
    // A category cleanup runs (the progress counts are shown).
    bool cleaning = false;
    bool perSiteView = false;
    // "size", "date" or "domain".
    QString sortKey = QStringLiteral("size");
    SentenceTemplate progressText{QStringLiteral("Подготовка очистки"), {}, {}};
    int pagesDone = 0;
    int totalPages = 0;
    qint64 processedItems = 0;
    qint64 totalItems = 0;
    qint64 movedBytes = 0;
    // Indices, clamped where they are used.
    int selectedBrowser = 0;
    int selectedObject = 0;
    // One tick per category of browserCategories(), in its order.
    QList<bool> ticks{true, false, false, false};

    // Every item of every merged plan, rule by rule in category order.
    QList<DryRunItem> browserItems() const;
    // The browsers with items, in browserSpecs() order; an item whose path
    // carries markers of several browsers belongs to each.
    QList<DetectedBrowser> detectedBrowsers() const;
    // The merged plans of the ticked categories that may be cleaned: not empty
    // and not truncated.
    QList<CleanupPlanResult> selectedPlans() const;
    qint64 selectedTotalBytes() const;
    // "core" when every merged plan came from the core; "unavailable" when the
    // bridge answered nothing for one; "pending" before any plan came; "fixture"
    // otherwise.
    QString planSource() const;
    // The inventory's items in the order of the sort key.
    QList<BrowserDomainItem> sortedDomainRows() const;
    int siteCount() const { return inventory ? int(inventory->items.size()) : 0; }
};

// INDEX clamped to a list of COUNT entries (0 for an empty list).
int clampedIndex(int index, qsizetype count);

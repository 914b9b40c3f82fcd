/*
 * Registers the gallery pictures of the browser pages: cleanup, the per-site view, extensions, the
 * cleanup prompts and the registry audit. One lazily built set of services is shared by the pages,
 * while builder functions assemble sample plans, sites and extensions, which reach a page through
 * showState() or showScan(). The same scanned state feeds the cleanup, cleaning and per-site
 * pictures and the confirmation prompt, so a change to it can show in all of them. The audit page
 * is the exception: it is given no prepared state and is started instead.
 */
#include <QDateTime>
#include <QDialog>

#include "domain/browsers/browser_background_scanner.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "domain/tools/registry_audit_service.h"
#include "gallery/gallery_registry.h"
#include "l10n/format_bytes.h"
#include "shell/bridge_clients.h"
#include "ui/components/prompt_presenter.h"
#include "ui/pages/browsers/browser_extensions_page.h"
#include "ui/pages/browsers/browser_page.h"
#include "ui/pages/browsers/browser_prompts.h"
#include "ui/pages/tools/registry_audit_page.h"

namespace {

const QSize kBrowserPageSize(1180, 760);
const QSize kBrowserNarrowSize(979, 1500);
const QSize kBrowserDialogSize(620, 420);
const QSize kExtensionsNarrowSize(939, 1000);
// 64 bits wide, so sizes multiplied by it are computed in qint64: 412 of them are 432013312 bytes.
constexpr qint64 kBrowserMebibyte = 1024 * 1024;

// Services that reach no bridge: the pictures show states, they run nothing.
struct BrowserGalleryServices {
    // Members are built in the order they are declared, and the initialisers use objects above
    // them: the journal needs the settings, the clients the journal and exclusions, the scanner
    // the clients and exclusions. Moving one up past what it needs would hand over an object not
    // yet constructed.
    AppSettingsService settings;
    ActivityLogService journal{settings};
    ExclusionService exclusions;
    BridgeClients clients{journal, exclusions, [] { return QStringList(); }};
    BrowserBackgroundScanner scanner{clients.plans, clients.browsers, exclusions};
    BrowserExtensionService extensions;
    RegistryAuditService audit;
};

BrowserGalleryServices& browserServices() {
    // Built by the first picture that needs it and kept until the program ends, so pages can go on
    // using the services they were given.
    static BrowserGalleryServices instance;
    return instance;
}

CleanupPlanItemResult browserItem(const QString& path, qint64 bytes) {
    CleanupPlanItemResult result;
    // The path's hash in hexadecimal, padded on the left with zeros to 64 characters: 1f becomes
    // 62 zeros and 1f. Within a run the same path gives the same id, so the items of a plan need
    // different paths.
    result.id = QString::number(qHash(path), 16).rightJustified(64, QLatin1Char('0'));
    result.path = QStringLiteral("/Users/anna/Library/") + path;
    result.sizeBytes = bytes;
    result.size = formatBytes(bytes);
    result.action = QStringLiteral("move_to_recycle_bin");
    return result;
}

CleanupPlanResult browserPlan(const QString& rule, const QList<CleanupPlanItemResult>& items) {
    CleanupPlanResult plan;
    plan.ruleId = rule;
    plan.digest = QString(64, QLatin1Char('a'));
    plan.source = QStringLiteral("core");
    plan.items = items;
    plan.limit = 5000;
    // Summed from the items, so the total cannot drift from the rows: the four cache items make
    // 412 + 96 + 188 + 143 = 839 MiB.
    for (const CleanupPlanItemResult& item : items) plan.totalBytes += item.sizeBytes;
    plan.totalText = formatBytes(plan.totalBytes);
    return plan;
}

// Counts back from the present moment, so the value moves with the day of the run; the extension
// samples use fixed times instead.
std::optional<qint64> daysAgo(int days) {
    return QDateTime::currentDateTime().addDays(-days).toMSecsSinceEpoch();
}

BrowserPageState scannedBrowsers() {
    BrowserPageState state;
    state.busy = false;
    state.ticks = {true, true, false, false};
    const QList<CleanupPlanResult> plans{
        browserPlan("browser_cache",
                    {browserItem("Caches/Google/Chrome/Default/Cache", 412 * kBrowserMebibyte),
                     browserItem("Caches/Google/Chrome/Default/Code Cache", 96 * kBrowserMebibyte),
                     browserItem("Caches/com.apple.Safari/WebKitCache", 188 * kBrowserMebibyte),
                     browserItem("Caches/Firefox/Profiles/k2v.default/cache2", 143 * kBrowserMebibyte)}),
        browserPlan("browser_cookies",
                    {browserItem("Application Support/Google/Chrome/Default/Cookies", 3 * kBrowserMebibyte),
                     browserItem("Cookies/Cookies.binarycookies", 640 * 1024)}),
        browserPlan("browser_history", {browserItem("Application Support/Google/Chrome/Default/History",
                                                    24 * kBrowserMebibyte)}),
    };
    for (const CleanupPlanResult& plan : plans) {
        state.plansByRule.insert(plan.ruleId, plan);
        state.pagesByRule.insert(plan.ruleId, {plan});
    }
    // Covers several browsers and storage kinds, a domain with a capital letter and a site without
    // a date.
    state.inventory = BrowserDomainInventory{
        {{"Google Chrome", "Default", "mail.example.com", "IndexedDB", 58 * kBrowserMebibyte, daysAgo(1)},
         {"Google Chrome", "Default", "Docs.example.org", "Хранилище сайта", 12 * kBrowserMebibyte,
          daysAgo(9)},
         {"Safari", "Default", "news.example.net", "Service Worker", 7 * kBrowserMebibyte, std::nullopt},
         {"Firefox", "k2v.default", "video.example.tv", "Локальное хранилище / IndexedDB",
          96 * kBrowserMebibyte, daysAgo(30)}},
        true};
    // The key is asked of the second site rather than written out, so it matches however
    // exclusionKey() forms it. The inventory must be set first, and reordering it marks another
    // site as excluded.
    state.excludedSiteKeys.insert(state.inventory->items.at(1).exclusionKey());
    return state;
}

QWidget* browserPage(BrowserPageState state, bool permanently = false) {
    BrowserGalleryServices& services = browserServices();
    auto* page = new BrowserPage(services.clients.plans, services.clients.browsers, services.scanner,
                                 services.exclusions, permanently, modalPrompts());
    page->showState(std::move(state));
    return page;
}

QWidget* promptWidget(const PromptRequest& request) {
    QDialog* dialog = promptDialog(nullptr, request);
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

// STORE decides publisher, officialStore, storeUrl and trust together: with it the entry gets a
// publisher and a shop address ending in ID; without it both are empty and the trust text calls
// the source unconfirmed.
BrowserExtension extension(const QString& browser, const QString& name, const QString& id,
                           const QStringList& permissions, bool store) {
    BrowserExtension entry;
    entry.browser = browser;
    entry.name = name;
    entry.version = QStringLiteral("4.2.1");
    entry.publisher = store ? QStringLiteral("https://publisher.example") : QString();
    entry.extensionId = id;
    entry.permissions = permissions;
    entry.state = QStringLiteral("Обнаружено в профиле");
    entry.source = QStringLiteral("Профиль браузера");
    entry.officialStore = store;
    entry.storeUrl = store ? QStringLiteral("https://chromewebstore.google.com/detail/") + id : QString();
    // A local time without a zone: the number of milliseconds depends on the machine's time zone,
    // but the date and time read in that zone stay the same.
    entry.modifiedAtMs = QDateTime(QDate(2025, 4, 7), QTime(9, 5)).toMSecsSinceEpoch();
    entry.trust =
        store ? QStringLiteral("Есть официальный магазин") : QStringLiteral("Источник не подтверждён");
    return entry;
}

// An extension archive in a Firefox profile, as the service lists one.
BrowserExtension archiveExtension(const QString& id) {
    BrowserExtension entry;
    entry.browser = QStringLiteral("Firefox");
    // Name and version come from the service's own constants, so the sample keeps in step with
    // them. Publisher, permissions and the store fields stay at their defaults.
    entry.name = BrowserExtensionService::kArchiveName;
    entry.version = BrowserExtensionService::kUnknownVersion;
    entry.extensionId = id;
    entry.state = QStringLiteral("Архив профиля");
    entry.source = QStringLiteral("Профиль браузера");
    entry.trust = QStringLiteral("Требует проверки");
    entry.modifiedAtMs = QDateTime(QDate(2025, 2, 11), QTime(18, 20)).toMSecsSinceEpoch();
    return entry;
}

// The permission lists run from six entries down to none, so the picture holds long, short and
// absent ones next to an archive entry.
BrowserExtensionScan extensionScan() {
    BrowserExtensionScan scan;
    scan.items = {extension("Google Chrome", "Ad Shield", "cjpalhdlnbpafiamejdnhcphjbkeiagm",
                            {"storage", "tabs", "webRequest", "declarativeNetRequest", "<all_urls>",
                             "https://*.example.com/*"},
                            true),
                  extension("Google Chrome", "Password Keeper", "nngceckbapebfimnlniiiahkandclblb",
                            {"storage", "contextMenus"}, true),
                  extension("Firefox", "Reader View Plus", "reader@example.org", {}, false),
                  archiveExtension(QStringLiteral("tab-saver@example.net")),
                  extension("Opera", "Tab Groups", "dkgjopcolgcafhnicdahjemapkniikeh", {"tabs"}, false)};
    return scan;
}

// SCAN and ERROR are independent: an empty scan is not the same as no scan, and an error can come
// with a list still present, as in the error picture.
QWidget* extensionsPage(std::optional<BrowserExtensionScan> scan,
                        std::optional<QString> error = std::nullopt) {
    auto* page = new BrowserExtensionsPage(browserServices().extensions);
    page->showScan(std::move(scan), std::move(error));
    return page;
}

}  // namespace

void addBrowserScenarios(GalleryRegistry& registry) {
    registry.add({"browser-page-scanned", kBrowserPageSize, [] { return browserPage(scannedBrowsers()); }});
    registry.add({"browser-page-empty", kBrowserPageSize, [] {
                      BrowserPageState state;
                      state.busy = false;
                      return browserPage(state);
                  }});
    registry.add({"browser-page-narrow", kBrowserNarrowSize, [] { return browserPage(scannedBrowsers()); }});
    registry.add({"browser-page-cleaning", kBrowserPageSize, [] {
                      BrowserPageState state = scannedBrowsers();
                      state.busy = true;
                      state.cleaning = true;
                      // The template and its replacement are passed apart; the key carries the
                      // braces just as the template does.
                      state.progressText = {QStringLiteral("Очистка: {category}"),
                                            {},
                                            {{QStringLiteral("{category}"), QStringLiteral("Cookie-файлы")}}};
                      // The counts fit the sample plans: the cache plan's four items are done out
                      // of 4 + 2 + 1 = 7, so one page of three.
                      state.pagesDone = 1;
                      state.totalPages = 3;
                      state.processedItems = 4;
                      state.totalItems = 7;
                      state.movedBytes = 412 * kBrowserMebibyte;
                      return browserPage(state);
                  }});
    registry.add({"browser-clean-confirmation", kBrowserDialogSize, [] {
                      const BrowserPageState state = scannedBrowsers();
                      return promptWidget(
                          browser_prompts::categoryConfirmation(state.selectedPlans(), false));
                  }});
    registry.add({"browser-clean-result", QSize(560, 240), [] {
                      BrowserCleanupTally tally;
                      // 6 moved and 1 skipped account for the seven items of the sample plans.
                      tally.moved = 6;
                      tally.movedBytes = 842 * kBrowserMebibyte;
                      tally.skipped = 1;
                      return promptWidget(browser_prompts::categoryResult(tally, false));
                  }});
    registry.add({"browser-sites", kBrowserPageSize, [] {
                      BrowserPageState state = scannedBrowsers();
                      state.perSiteView = true;
                      // The sample inventory is not in domain order, so sorting by this key has
                      // rows to move.
                      state.sortKey = QStringLiteral("domain");
                      return browserPage(state);
                  }});
    registry.add({"browser-extensions", kBrowserPageSize, [] { return extensionsPage(extensionScan()); }});
    registry.add({"browser-extensions-empty", kBrowserPageSize,
                  [] { return extensionsPage(BrowserExtensionScan{}); }});
    registry.add({"browser-extensions-error", kBrowserPageSize, [] {
                      return extensionsPage(extensionScan(),
                                            QStringLiteral("filesystem error: directory iterator cannot open "
                                                           "directory: Permission denied"));
                  }});
    registry.add(
        {"browser-extensions-narrow", kExtensionsNarrowSize, [] { return extensionsPage(extensionScan()); }});
    registry.add({"registry-audit", QSize(1000, 620), [] {
                      auto* page = new RegistryAuditPage(browserServices().audit, modalPrompts());
                      // Starts the audit itself, so unlike the other pictures this one depends on
                      // what the service reports at the time.
                      page->start();
                      return page;
                  }});
}

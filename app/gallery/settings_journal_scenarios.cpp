/*
 * Builds the settings and journal pages over fixture data that the real services write into a
 * throwaway home folder. Each picture follows one order: make a new folder, point HOME at it,
 * write the fixtures if wanted, construct the page, then let FixtureHome put HOME back on return.
 * The service objects are shared by all pictures, so what differs between pictures comes from the
 * folder and not from the objects. HOME belongs to the whole process, so two of these builders
 * must not run at the same time.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdlib>
#include <optional>
#include <string>

#include "domain/cleanup/maintenance_profile_service.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_details.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/automation_service.h"
#include "domain/settings/exclusion_service.h"
#include "gallery/gallery_registry.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "platform/blocking_wait.h"
#include "ui/components/app_theme.h"
#include "ui/pages/journal/journal_page.h"
#include "ui/pages/settings/settings_page.h"

namespace {

using namespace std::chrono;

const QSize kWideSize(1280, 860);
const QSize kNarrowSize(820, 900);
const QSize kTallSize(1280, 1120);

// The pages read their data through the shared services from the data folder
// under $HOME. A scenario builds its page with HOME pointing at a folder of
// fixture data; the pages read it while they are built, and HOME comes back
// at once, so nothing else sees the change.
class FixtureHome {
  public:
    explicit FixtureHome(const QString& folder) {
        // Copied into a std::string before the overwrite, because the pointer from getenv may no
        // longer be valid once setenv has run.
        if (const char* home = std::getenv("HOME")) previous_ = home;
        ::setenv("HOME", folder.toLocal8Bit().constData(), 1);
    }
    ~FixtureHome() {
        // A variable that was not set before is removed again; setting it to an empty string would
        // be a different state for code that tests whether HOME exists.
        if (previous_) {
            ::setenv("HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    // A copy would restore HOME a second time, possibly while another scenario's folder is in use.
    FixtureHome(const FixtureHome&) = delete;
    FixtureHome& operator=(const FixtureHome&) = delete;

  private:
    // Empty when HOME was not set at construction, which is distinct from a HOME holding an empty
    // string.
    std::optional<std::string> previous_;
};

// The settings page receives all four members, while the journal fixtures and the journal page use
// only settings.
struct GalleryServices {
    AppSettingsService settings;
    ExclusionService exclusions;
    // No bridge: the pictures change nothing.
    AutomationService automation{[] { return QStringList(); }};
    MaintenanceProfileStore profiles;
};

const GalleryServices& services() {
    static const GalleryServices shared;
    return shared;
}

// A fresh folder for each picture, so a language's settings never reach another.
QString newHome() {
    // Static, so the root folder lasts as long as the process and QTemporaryDir then deletes it
    // with every home inside. The counter gives home-0, home-1 and so on, so no two calls return
    // the same folder.
    static QTemporaryDir root;
    static int homes = 0;
    const QString folder = root.filePath(QStringLiteral("home-%1").arg(homes++));
    QDir().mkpath(folder);
    return folder;
}

// Call this only while a FixtureHome is alive: the services save under the current HOME, and
// without the redirection the samples would land in the user's own data. blockingWait finishes
// each save before the next step, so the page is not built over half-written data.
void writeSettingsFixture() {
    AppSettings settings;
    settings.autoCheck = false;
    settings.startWithSystem = true;
    settings.weeklyScan = true;
    settings.diagnostics = true;
    blockingWait(services().settings.save(settings));
    blockingWait(
        services().exclusions.add(QStringLiteral("/Users/anna/Documents/Налоги 2025")));  // no-translation
    blockingWait(services().exclusions.add(
        QStringLiteral("/Users/anna/Library/Application Support/Photos Library.photoslibrary/originals")));
    // The two ids differ in their last digit, which keeps the profiles distinct.
    QList<MaintenanceProfile> profiles{
        MaintenanceProfileService::createCustom({"logs", "system-cache"},
                                                QStringLiteral("custom-1765800000000000"),
                                                QStringLiteral("Рабочий ноутбук")),  // no-translation
        MaintenanceProfileService::createCustom({"trash", "installer-files"},
                                                QStringLiteral("custom-1765800000000001"),
                                                QStringLiteral("Перед отпуском")),  // no-translation
    };
    blockingWait(services().profiles.save({profiles, std::nullopt}));
}

// The page's theme selector shows the shell's theme, so the page is built in
// a window of its own that carries the theme, with the language on the
// window's content as the host's window holds it.
QWidget* settingsWindow(bool dark, const QString& language, bool withData) {
    auto* window = new QWidget();
    window->setPalette(AppTheme::forMode(dark).palette());
    window->setAutoFillBackground(true);
    // Two nested layouts: the window's layout supplies the 24-pixel border, and the inner one has
    // none, so the margins do not add up.
    auto* content = new QWidget(window);
    new AppLocaleScope(content, language);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // Has to be a named variable. A temporary would be destroyed at the end of this statement and
    // HOME would be back before the page is built. Without data the folder stays empty, which is
    // what the defaults picture relies on.
    const FixtureHome home(newHome());
    if (withData) writeSettingsFixture();
    const GalleryServices& shared = services();
    // Adding the page to the column makes it a child of content, so it is deleted along with the
    // window.
    column->addWidget(new SettingsPage(
        {shared.settings, shared.exclusions, shared.automation, shared.profiles}, dark, {}, {}));
    return window;
}

// Appends the sample entries through the real journal service, oldest first, so the order of
// writing agrees with the timestamps. Some details are plain text and others are built by
// journalDetail from placeholder and value pairs, so the page meets both kinds. Like the settings
// fixture, it needs HOME to be redirected first.
void writeJournalFixture() {
    struct Line {
        // Counted back from the present: minutes(26 * 60) is an entry made 26 hours before the
        // run.
        minutes age;
        const char* operation;
        const char* status;
        QString details;
    };
    const Line lines[] = {
        {minutes(2 * 24 * 60 + 35), "backups:cleanup:plan", "dry_run",
         QStringLiteral("dry-run fallback plan")},
        {minutes(2 * 24 * 60), "scheduled_scan", "started",
         QStringLiteral("Еженедельная проверка запущена по расписанию")},
        {minutes(26 * 60), "install_monitor:baseline", "completed",
         journalDetail(journal_detail::kApplications, {{QStringLiteral("{count}"), QStringLiteral("148")}})},
        {minutes(25 * 60), "duplicates", "read_only",
         journalDetail(journal_detail::kDuplicateGroups,
                       {{QStringLiteral("{count}"), QStringLiteral("12")},
                        {QStringLiteral("{source}"), QStringLiteral("core")}})},
        {minutes(190), "system_tool:verify_macos_volume", "fixture",
         QStringLiteral("fixture: dry-run helper plan")},
        {minutes(95), "scan:user_temp", "dry_run",
         journalDetail(journal_detail::kPreviewObjects,
                       {{QStringLiteral("{count}"), QStringLiteral("2318")},
                        {QStringLiteral("{source}"), QStringLiteral("core")}})},
        {minutes(60), "cleanup_plan", "dry_run", QStringLiteral("Очистка завершена")},
        {minutes(41), "trash:empty", "completed",
         journalDetail(journal_detail::kTrashEmptied,
                       {{QStringLiteral("{size}"), formatBytes(1288490189, ByteStyle::Answer)},
                        {QStringLiteral("{remaining}"), formatBytes(0, ByteStyle::Answer)}})},
        {minutes(12), "disks", "read_only",
         journalDetail(journal_detail::kVolumes, {{QStringLiteral("{count}"), QStringLiteral("3")},
                                                  {QStringLiteral("{source}"), QStringLiteral("core")}})},
        {minutes(3), "system_tool:read_smart", "validated", QStringLiteral("core: disk0 SMART verified")},
    };
    // Read once, so the gaps between entries are exactly the differences of their ages, however
    // long the appends take.
    const system_clock::time_point now = system_clock::now();
    for (const Line& line : lines) {
        // The clock is handed over at construction, so each entry gets its own service whose clock
        // answers with that entry's time. Capturing line by reference is fine because the service
        // ends with the iteration.
        const ActivityLogService journal(services().settings, [&line, now] { return now - line.age; });
        blockingWait(
            journal.append(QString::fromUtf8(line.operation), QString::fromUtf8(line.status), line.details));
    }
}

// The journal file as a symbolic link to where it was: what it holds still
// reads, nothing new is written.
void linkJournalFixture() {
    const QString journal = ActivityLogService::journalPath();
    const QString moved = journal + QStringLiteral(".moved");
    // The rename has to come first, since link creates a new name and does not replace an existing
    // file. It also needs a journal already written under the current HOME; otherwise the link
    // would point at nothing.
    QFile::rename(journal, moved);
    QFile::link(moved, journal);
}

JournalPage* journalPage(bool withData, JournalFilter filter = JournalFilter::All, int selected = 0,
                         bool linked = false) {
    const FixtureHome home(newHome());
    if (withData) writeJournalFixture();
    if (linked) linkJournalFixture();
    // Static because the page is built on this object and outlives the function.
    static const ActivityLogService journal(services().settings);
    auto* page = new JournalPage(journal);
    // The filter goes first, so the row is chosen with the filter in force; a filter set
    // afterwards could leave the selection elsewhere. The empty picture also passes row 0, with no
    // fixture entry behind it.
    page->setFilter(filter);
    page->selectRow(selected);
    return page;
}

}  // namespace

void addSettingsJournalScenarios(GalleryRegistry& registry) {
    // The settings entries leave the plain builder null and use the one that receives theme and
    // language, because settingsWindow() has to apply both itself. The journal entries use the
    // plain builder.
    registry.add({"settings-page", kTallSize, nullptr,
                  [](bool dark, const QString& language) { return settingsWindow(dark, language, true); }});
    registry.add({"settings-page-narrow", kNarrowSize, nullptr,
                  [](bool dark, const QString& language) { return settingsWindow(dark, language, true); }});
    registry.add({"settings-page-defaults", kTallSize, nullptr,
                  [](bool dark, const QString& language) { return settingsWindow(dark, language, false); }});
    registry.add({"journal-page", kWideSize, [] { return journalPage(true, JournalFilter::All, 2); }});
    registry.add({"journal-page-narrow", kNarrowSize, [] { return journalPage(true); }});
    registry.add(
        {"journal-page-tools", kWideSize, [] { return journalPage(true, JournalFilter::Tools, 1); }});
    registry.add({"journal-page-empty", kWideSize, [] { return journalPage(false); }});
    // Linking comes with data switched on, since linkJournalFixture() moves a file that must
    // exist.
    registry.add(
        {"journal-page-linked", kWideSize, [] { return journalPage(true, JournalFilter::All, 0, true); }});
}

/*
 * Holds the settings page's copy of the settings, exclusions and profiles, and carries each edit
 * through the matching service. load() fills the copy; later operations change it, emit changed()
 * and write through save() or the profile store. Preferences change in memory before they are
 * saved, while jobs, exclusions and profiles change there only once their service reports success.
 * The session may be destroyed while a coroutine waits, so operations test a QPointer before they
 * change the state or emit after a wait. The theme is kept apart in darkMode_ and joins the record
 * only in save().
 */
#include "domain/settings/settings_session.h"

#include <QPointer>

#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/automation_service.h"
#include "domain/settings/exclusion_service.h"

namespace {

// These spellings must match those AutomationService::set() accepts; any other kind comes back as
// false and its switch cannot change.
const QString kAutostartKind = QStringLiteral("autostart");
const QString kWeeklyKind = QStringLiteral("weekly");
const QString kWeeklyCleanupKind = QStringLiteral("weekly_cleanup");

// The field of a preference key; null for any other key.
bool* preferenceField(AppSettings& fields, const QString& key) {
    if (key == QStringLiteral("notifications")) return &fields.notifications;
    if (key == QStringLiteral("auto_check")) return &fields.autoCheck;
    if (key == QStringLiteral("diagnostics")) return &fields.diagnostics;
    if (key == QStringLiteral("delete_permanently")) return &fields.deletePermanently;
    if (key == QStringLiteral("empty_trash_after_cleanup")) return &fields.emptyTrashAfterCleanup;
    return nullptr;
}

// The field an automation kind switches; null for an unknown kind.
bool* automationField(AppSettings& fields, const QString& kind) {
    if (kind == kAutostartKind) return &fields.startWithSystem;
    if (kind == kWeeklyKind) return &fields.weeklyScan;
    if (kind == kWeeklyCleanupKind) return &fields.weeklyCleanup;
    return nullptr;
}

// In the order a reset removes them.
const QStringList& automationKinds() {
    // reset() dereferences automationField() for each kind without a null test, so a kind added
    // here needs its field there as well.
    static const QStringList kinds{kAutostartKind, kWeeklyKind, kWeeklyCleanupKind};
    return kinds;
}

// The defaults a reset restores; the side bar's state and the jobs are not among them.
void restoreDefaults(AppSettings& fields) {
    // The theme is not set here: save() takes it from darkMode_, which reset() handles itself.
    fields.notifications = true;
    fields.autoCheck = true;
    fields.deletePermanently = true;
    fields.emptyTrashAfterCleanup = true;
    fields.diagnostics = false;
    fields.includeOtherUserAccounts = false;
    fields.enableOnecServerCacheCleanup = false;
    fields.language = SettingsSession::languages().first();
}

}  // namespace

const QStringList& SettingsSession::languages() {
    // The first name is also the fallback for load(), saveLanguage() and a reset, so reordering
    // the list changes the default. Settings store the name itself, so renaming an entry makes
    // load() treat the old name as unknown.
    static const QStringList names{"Русский",   "English", "Deutsch", "Français", "Español", "Italiano",
                                   "Português", "Polski",  "Türkçe",  "简体中文", "日本語"};
    return names;
}

SettingsSession::SettingsSession(SettingsPageServices services, bool darkMode,
                                 std::function<void()> toggleTheme,
                                 std::function<void(const AppSettings&)> settingsChanged, QObject* parent)
    : QObject(parent),
      services_(services),
      darkMode_(darkMode),
      toggleTheme_(std::move(toggleTheme)),
      settingsChanged_(std::move(settingsChanged)) {}

void SettingsSession::setDarkMode(bool dark) {
    // Only records what the shell already shows; calling toggleTheme_ here would switch it back.
    darkMode_ = dark;
    emit changed();
}

void SettingsSession::chooseTheme(bool dark) {
    // The callback flips the theme rather than setting a given one, so it must run only when the
    // wanted theme differs. darkMode_ is left alone here and follows through setDarkMode().
    if (dark != darkMode_ && toggleTheme_) toggleTheme_();
    emit changed();
}

QCoro::Task<> SettingsSession::load() {
    const QPointer<SettingsSession> alive(this);
    const AppSettings settings = co_await services_.settings.load();
    const QStringList exclusions = co_await services_.exclusions.load();
    const MaintenanceProfileStoreState profiles = co_await services_.profiles.load();
    if (!alive) co_return;
    // The state is replaced only after all three reads, so the page never sees new settings beside
    // old exclusions or profiles.
    state_.fields = settings;
    // The replacement stays in memory until the next save writes it.
    if (!languages().contains(state_.fields.language)) state_.fields.language = languages().first();
    state_.exclusions = exclusions;
    state_.profiles = profiles.profiles;
    loaded_ = true;
    emit changed();
}

QCoro::Task<bool> SettingsSession::save() {
    const QPointer<SettingsSession> alive(this);
    AppSettings record = state_.fields;
    // The theme may have changed since the fields were loaded; without this line, saving another
    // setting would write the old theme back.
    record.darkMode = darkMode_;
    // A local copy keeps the callback alive even if running it destroys the session.
    const std::function<void(const AppSettings&)> settingsChanged = settingsChanged_;
    const bool saved = co_await services_.settings.save(record);
    if (!alive) co_return saved;
    if (saved && settingsChanged) settingsChanged(record);
    co_return saved;
}

QCoro::Task<> SettingsSession::setPreference(QString key, bool value) {
    // The pointer leads into state_ and is used before any wait, while the session surely exists.
    bool* field = preferenceField(state_.fields, key);
    if (field == nullptr) co_return;
    *field = value;
    emit changed();
    co_await save();
}

QCoro::Task<bool> SettingsSession::setAutomation(QString kind, bool enabled) {
    const QPointer<SettingsSession> alive(this);
    // The job comes before the setting, so a setting is never switched on for a job that no bridge
    // confirmed.
    const bool switched = co_await services_.automation.set(enabled, kind);
    if (!alive) co_return switched;
    if (!switched) {
        emit noticed(QStringLiteral("Не удалось изменить системную автоматизацию."), true);
        // The field has not changed; the signal lets the page put a switch the user has already
        // flipped back to the stored value.
        emit changed();
        co_return false;
    }
    if (bool* field = automationField(state_.fields, kind)) *field = enabled;
    emit changed();
    co_await save();
    co_return true;
}

QCoro::Task<> SettingsSession::saveLanguage(QString language) {
    // A non-empty name is stored unchecked; load() replaces it later if the list does not contain
    // it.
    state_.fields.language = language.isEmpty() ? languages().first() : language;
    emit changed();
    co_await save();
}

QCoro::Task<> SettingsSession::reset() {
    const QPointer<SettingsSession> alive(this);
    // A job whose removal fails keeps its setting on: saved off, the job would
    // stay registered with nothing left to remove it.
    for (const QString& kind : automationKinds()) {
        // Jobs that are already off are skipped, so no bridge is started for them.
        if (!*automationField(state_.fields, kind)) continue;
        // A failure shows its notice and the loop goes on to the next kind. Each success also
        // saves the settings, before the defaults are restored.
        co_await setAutomation(kind, false);
        if (!alive) co_return;
    }
    restoreDefaults(state_.fields);
    // The default theme is dark, and the callback only flips, so it runs just when the theme is
    // light. It is outside code that may destroy the session, hence the test after it.
    if (!darkMode_ && toggleTheme_) toggleTheme_();
    if (!alive) co_return;
    // Set directly, so that the save below records the dark theme whether or not the callback led
    // to setDarkMode().
    darkMode_ = true;
    emit changed();
    co_await save();
}

QCoro::Task<> SettingsSession::removeExclusion(QString path) {
    const QPointer<SettingsSession> alive(this);
    const bool removed = co_await services_.exclusions.remove(path);
    if (!alive || !removed) co_return;
    // PATH should be spelled as state() lists it: the service compares canonical forms, but this
    // list is matched by exact text.
    state_.exclusions.removeAll(path);
    emit changed();
}

QCoro::Task<bool> SettingsSession::saveProfiles(QList<MaintenanceProfile> profiles) {
    const QPointer<SettingsSession> alive(this);
    // Read for the selected profile's id, which the session does not hold; saving the list without
    // it would lose the user's selection.
    const MaintenanceProfileStoreState stored = co_await services_.profiles.load();
    // Named, not a braced temporary: g++ 12 destroys such a temporary of a
    // co_await expression twice.
    const MaintenanceProfileStoreState next{profiles, stored.selectedProfileId};
    const bool saved = co_await services_.profiles.save(next);
    // After a failed save the page keeps the list it had.
    if (alive && saved) {
        state_.profiles = profiles;
        emit changed();
    }
    co_return saved;
}

QCoro::Task<> SettingsSession::addProfile(MaintenanceProfile profile) {
    const QPointer<SettingsSession> alive(this);
    // The edit works on a copy, since saveProfiles() puts the new list into the state only once it
    // is stored.
    QList<MaintenanceProfile> profiles = state_.profiles;
    profiles.append(profile);
    const bool saved = co_await saveProfiles(profiles);
    if (alive && saved) emit noticed(QStringLiteral("Профиль сохранён."), false);
}

QCoro::Task<> SettingsSession::deleteProfile(QString id) {
    const QPointer<SettingsSession> alive(this);
    QList<MaintenanceProfile> profiles = state_.profiles;
    // Every profile with this id goes, should the list hold more than one.
    profiles.removeIf([&id](const MaintenanceProfile& profile) { return profile.id == id; });
    const bool saved = co_await saveProfiles(profiles);
    if (alive && saved) emit noticed(QStringLiteral("Профиль удалён."), false);
}

QCoro::Task<> SettingsSession::importProfiles(QString path) {
    const QPointer<SettingsSession> alive(this);
    const MaintenanceProfileImportResult result = co_await services_.profiles.importJson(path);
    if (!alive) co_return;
    if (!result.success) {
        emit noticed(result.message.value_or(QStringLiteral("Не удалось импортировать профили.")), true);
        co_return;
    }
    // The session's own list lacks what the import added, so it is read back from the store.
    const MaintenanceProfileStoreState stored = co_await services_.profiles.load();
    if (!alive) co_return;
    state_.profiles = stored.profiles;
    emit changed();
    // The counts travel beside the text, which stays one constant template: 3 imported and 1
    // skipped arrive as the values "3" and "1".
    emit noticed(QStringLiteral("Импорт завершён: добавлено {imported}, пропущено {skipped}."), false,
                 {{QStringLiteral("{imported}"), QString::number(result.imported)},
                  {QStringLiteral("{skipped}"), QString::number(result.skipped)}});
}

QCoro::Task<> SettingsSession::exportProfiles() {
    const QPointer<SettingsSession> alive(this);
    const std::optional<QString> path = co_await services_.profiles.exportJson();
    if (!alive) co_return;
    if (!path) {
        emit noticed(QStringLiteral("Не удалось экспортировать профили."), true);
        co_return;
    }
    // The empty braces stand for no placeholder values, so that the path reaches the fourth
    // parameter.
    emit noticed(QStringLiteral("Профили экспортированы в папку «Загрузки»."), false, {}, *path);
}

#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "domain/cleanup/maintenance_profile.h"
#include "domain/settings/app_settings.h"
#include "l10n/translator.h"

class AppSettingsService;
class AutomationService;
class ExclusionService;
class MaintenanceProfileStore;

// The shared services the settings page edits through.
struct SettingsPageServices {
    const AppSettingsService& settings;
    const ExclusionService& exclusions;
    const AutomationService& automation;
    const MaintenanceProfileStore& profiles;
};

// What the page edits: every setting but the theme, which the shell owns; the
// exclusions; the custom profiles.
struct SettingsPageState {
    AppSettings fields;
    QStringList exclusions;
    QList<MaintenanceProfile> profiles;
};

// The settings page's state and operations apart from its widgets: the
// settings, the launch jobs, the exclusions and the custom profiles, each
// change saved at once. Every change emits changed(); message-bar notices come
// through noticed(). The questions (reset, a new profile, the file to import)
// are the page's; the session is called with their answers.
class SettingsSession : public QObject {
    Q_OBJECT

  public:
    // The interface languages, in the order the drop-down offers them.
    static const QStringList& languages();

    // TOGGLE_THEME switches the shell's theme and saves it; SETTINGS_CHANGED
    // receives every record the session saved.
    SettingsSession(SettingsPageServices services, bool darkMode, std::function<void()> toggleTheme,
                    std::function<void(const AppSettings&)> settingsChanged, QObject* parent = nullptr);

    const SettingsPageState& state() const { return state_; }
    bool isLoaded() const { return loaded_; }
    bool darkMode() const { return darkMode_; }
    // The shell's theme changed.
    void setDarkMode(bool dark);
    // The user chose a theme: the shell switches to it unless it shows it already.
    void chooseTheme(bool dark);

    QCoro::Task<> load();
    // KEY: notifications, auto_check, diagnostics, delete_permanently or
    // empty_trash_after_cleanup.
    QCoro::Task<> setPreference(QString key, bool value);
    // KIND: autostart, weekly or weekly_cleanup. True when the job changed.
    QCoro::Task<bool> setAutomation(QString kind, bool enabled);
    QCoro::Task<> saveLanguage(QString language);
    // Switches the jobs off, then restores the defaults (a job whose removal
    // failed keeps its setting on).
    QCoro::Task<> reset();
    QCoro::Task<> removeExclusion(QString path);
    // True when the store took the list; the session then shows it.
    QCoro::Task<bool> saveProfiles(QList<MaintenanceProfile> profiles);
    QCoro::Task<> addProfile(MaintenanceProfile profile);
    QCoro::Task<> deleteProfile(QString id);
    QCoro::Task<> importProfiles(QString path);
    QCoro::Task<> exportProfiles();

  signals:
    void changed();
    // A text for the message bar with its placeholders' VALUES; FAILURE marks a
    // failure notice. PATH, when set, follows the text on its own line.
    void noticed(const QString& text, bool failure, const PlaceholderValues& values = {},
                 const QString& path = QString());

  private:
    QCoro::Task<bool> save();

    SettingsPageServices services_;
    bool darkMode_;
    std::function<void()> toggleTheme_;
    std::function<void(const AppSettings&)> settingsChanged_;
    SettingsPageState state_;
    bool loaded_ = false;
};

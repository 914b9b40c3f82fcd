#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "domain/cleanup/maintenance_profile.h"
#include "domain/settings/app_settings.h"
#include "platform/wall_clock.h"

class ActionButton;
class AppSettingsService;
class AutomationService;
class ExclusionService;
class MaintenanceProfileStore;
class QComboBox;
class QGridLayout;
class QPushButton;
class QVBoxLayout;
class SettingRow;
class ZCard;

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

// The editor of the user's settings, custom profiles, launch jobs and path
// exclusions, and the place of the data directory. Every change is saved at
// once.
class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    // From this width up the setting cards stand two in a row.
    static constexpr int kTwoColumnWidth = 900;

    // The interface languages, in the order the drop-down offers them.
    static const QStringList& languages();

    // TOGGLE_THEME switches the shell's theme and saves it; SETTINGS_CHANGED
    // receives every record the page saved.
    SettingsPage(SettingsPageServices services, bool darkMode, std::function<void()> toggleTheme,
                 std::function<void(const AppSettings&)> settingsChanged, WallClock clock = systemWallClock(),
                 QWidget* parent = nullptr);

    // The shell's theme changed.
    void setDarkMode(bool dark);

    const SettingsPageState& state() const { return state_; }
    bool isLoaded() const { return loaded_; }

    QCoro::Task<> loadSettings();
    // KEY: notifications, auto_check, diagnostics, delete_permanently or
    // empty_trash_after_cleanup.
    QCoro::Task<> setPreference(QString key, bool value);
    // KIND: autostart, weekly or weekly_cleanup. True when the job changed.
    QCoro::Task<bool> setAutomation(QString kind, bool enabled);
    QCoro::Task<> saveLanguage(QString language);
    QCoro::Task<> resetSettings();
    void openDataDirectory();
    QCoro::Task<> showStorageModeGuide();
    QCoro::Task<> removeExclusion(QString path);
    QCoro::Task<> createMaintenanceProfile();
    // True when the store took the list; the page then shows it.
    QCoro::Task<bool> saveProfiles(QList<MaintenanceProfile> profiles);
    QCoro::Task<> deleteMaintenanceProfile(QString id);
    QCoro::Task<> importMaintenanceProfiles();
    QCoro::Task<> exportMaintenanceProfiles();

    // The setting row with this title (a Russian source text); null when none.
    SettingRow* row(const QString& title) const;
    QComboBox* languageBox() const { return languageBox_; }
    QPushButton* themeSegment(bool dark) const { return dark ? darkSegment_ : lightSegment_; }
    QList<ZCard*> settingCards() const { return cards_; }
    int settingColumns() const { return columns_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QCoro::Task<bool> saveSettings();
    void buildCards(QVBoxLayout* column);
    ZCard* generalCard();
    ZCard* safetyCard();
    ZCard* cleanupCard();
    ZCard* profilesCard();
    ZCard* appearanceCard();
    ZCard* automationCard();
    ZCard* exclusionsCard();
    ZCard* dataCard();
    SettingRow* addSwitch(QVBoxLayout* column, const QString& icon, const QString& title,
                          const QString& subtitle, std::function<void(bool)> request);
    void render();
    void renderProfiles();
    void renderExclusions();
    void arrange();
    void showMessage(const QString& text, bool failure = false);

    SettingsPageServices services_;
    bool darkMode_;
    std::function<void()> toggleTheme_;
    std::function<void(const AppSettings&)> settingsChanged_;
    WallClock clock_;
    SettingsPageState state_;
    bool loaded_ = false;

    QList<ZCard*> cards_;
    QGridLayout* cardGrid_ = nullptr;
    int columns_ = 0;
    QList<SettingRow*> rows_;
    QComboBox* languageBox_ = nullptr;
    SettingRow* themeRow_ = nullptr;
    QPushButton* darkSegment_ = nullptr;
    QPushButton* lightSegment_ = nullptr;
    QVBoxLayout* profileList_ = nullptr;
    QVBoxLayout* exclusionList_ = nullptr;
};

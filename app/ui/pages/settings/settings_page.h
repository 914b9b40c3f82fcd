#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "domain/cleanup/maintenance_profile.h"
#include "domain/settings/settings_session.h"
#include "platform/wall_clock.h"

class QComboBox;
class QGridLayout;
class QPushButton;
class QVBoxLayout;
class SettingRow;
class SettingsLineList;
class ZCard;

// The editor of the user's settings, custom profiles, launch jobs and path
// exclusions, and the place of the data directory: draws its SettingsSession
// and asks its questions. Every change is saved at once. Its widgets are built
// once and updated in place. The session goes with the page.
class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    // From this width up the setting cards stand two in a row.
    static constexpr int kTwoColumnWidth = 900;

    // The interface languages, in the order the drop-down offers them.
    static const QStringList& languages() { return SettingsSession::languages(); }

    // TOGGLE_THEME switches the shell's theme and saves it; SETTINGS_CHANGED
    // receives every record the page saved.
    SettingsPage(SettingsPageServices services, bool darkMode, std::function<void()> toggleTheme,
                 std::function<void(const AppSettings&)> settingsChanged, WallClock clock = systemWallClock(),
                 QWidget* parent = nullptr);

    // The shell's theme changed.
    void setDarkMode(bool dark) { session_->setDarkMode(dark); }

    SettingsSession& session() { return *session_; }
    const SettingsPageState& state() const { return session_->state(); }
    bool isLoaded() const { return session_->isLoaded(); }

    QCoro::Task<> loadSettings() { return session_->load(); }
    QCoro::Task<> setPreference(QString key, bool value) { return session_->setPreference(key, value); }
    QCoro::Task<bool> setAutomation(QString kind, bool enabled) {
        return session_->setAutomation(kind, enabled);
    }
    QCoro::Task<> saveLanguage(QString language) { return session_->saveLanguage(language); }
    // Asks first.
    QCoro::Task<> resetSettings();
    void openDataDirectory();
    QCoro::Task<> showStorageModeGuide();
    QCoro::Task<> removeExclusion(QString path) { return session_->removeExclusion(path); }
    QCoro::Task<> createMaintenanceProfile();
    QCoro::Task<bool> saveProfiles(QList<MaintenanceProfile> profiles) {
        return session_->saveProfiles(profiles);
    }
    QCoro::Task<> deleteMaintenanceProfile(QString id) { return session_->deleteProfile(id); }
    QCoro::Task<> importMaintenanceProfiles();
    QCoro::Task<> exportMaintenanceProfiles() { return session_->exportProfiles(); }

    // The setting row with this title (a Russian source text); null when none.
    SettingRow* row(const QString& title) const;
    QComboBox* languageBox() const { return languageBox_; }
    QPushButton* themeSegment(bool dark) const { return dark ? darkSegment_ : lightSegment_; }
    QList<ZCard*> settingCards() const { return cards_; }
    SettingsLineList* exclusionList() const { return exclusionList_; }
    int settingColumns() const { return columns_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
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
    void arrange();
    void showMessage(const QString& text, bool failure = false);

    SettingsSession* session_;
    WallClock clock_;

    QList<ZCard*> cards_;
    QGridLayout* cardGrid_ = nullptr;
    int columns_ = 0;
    QList<SettingRow*> rows_;
    QComboBox* languageBox_ = nullptr;
    SettingRow* themeRow_ = nullptr;
    QPushButton* darkSegment_ = nullptr;
    QPushButton* lightSegment_ = nullptr;
    SettingsLineList* profileList_ = nullptr;
    SettingsLineList* exclusionList_ = nullptr;
};

#include "ui/pages/settings/settings_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/automation_service.h"
#include "domain/settings/exclusion_service.h"
#include "l10n/app_locale_scope.h"
#include "platform/app_storage.h"
#include "platform/folder_opener.h"
#include "ui/components/choice_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/message_bar.h"
#include "ui/components/toggle_switch.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/settings/profile_dialogs.h"
#include "ui/pages/settings/setting_row.h"

namespace {

const QString kAutostart = QStringLiteral("autostart");
const QString kWeekly = QStringLiteral("weekly");
const QString kWeeklyCleanup = QStringLiteral("weekly_cleanup");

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
    if (kind == kAutostart) return &fields.startWithSystem;
    if (kind == kWeekly) return &fields.weeklyScan;
    if (kind == kWeeklyCleanup) return &fields.weeklyCleanup;
    return nullptr;
}

// In the order a reset removes them.
const QStringList& automationKinds() {
    static const QStringList kinds{kAutostart, kWeekly, kWeeklyCleanup};
    return kinds;
}

// The questions are not coroutines themselves: g++ 12 cannot build a list of
// string literals inside one.
QCoro::Task<std::optional<QString>> askToReset(QWidget* parent) {
    return askChoice(parent, QStringLiteral("Сбросить настройки?"),
                     QStringLiteral("Автозапуск и еженедельная проверка будут отключены.") +
                         QLatin1Char(' ') + QStringLiteral("Ваши файлы при этом не удаляются."),
                     {QStringLiteral("Отмена"), QStringLiteral("Сбросить")});
}

QCoro::Task<std::optional<QString>> askStorageMode(QWidget* parent) {
    return askChoice(
        parent, QStringLiteral("Смена режима Kalvor Ravirov"),
        QStringLiteral("Выбор Install или Portable доступен в Windows. На этом устройстве данные "
                       "Kalvor Ravirov уже хранятся в стандартной системной папке."),
        {QStringLiteral("Отмена"), QStringLiteral("Открыть папку данных")});
}

}  // namespace

const QStringList& SettingsPage::languages() {
    static const QStringList names{"Русский",   "English", "Deutsch", "Français", "Español", "Italiano",
                                   "Português", "Polski",  "Türkçe",  "简体中文", "日本語"};
    return names;
}

SettingsPage::SettingsPage(SettingsPageServices services, bool darkMode, std::function<void()> toggleTheme,
                           std::function<void(const AppSettings&)> settingsChanged, WallClock clock,
                           QWidget* parent)
    : QWidget(parent),
      services_(services),
      darkMode_(darkMode),
      toggleTheme_(std::move(toggleTheme)),
      settingsChanged_(std::move(settingsChanged)),
      clock_(std::move(clock)) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 18);
    column->setSpacing(10);
    buildCards(column);
    column->addStretch(1);

    QScrollArea* scroll = transparentScroll(content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    arrange();
    render();
    loadSettings();
}

void SettingsPage::setDarkMode(bool dark) {
    darkMode_ = dark;
    render();
}

QCoro::Task<> SettingsPage::loadSettings() {
    const QPointer<SettingsPage> alive(this);
    const AppSettings settings = co_await services_.settings.load();
    const QStringList exclusions = co_await services_.exclusions.load();
    const MaintenanceProfileStoreState profiles = co_await services_.profiles.load();
    if (!alive) co_return;
    state_.fields = settings;
    if (!languages().contains(state_.fields.language)) state_.fields.language = languages().first();
    state_.exclusions = exclusions;
    state_.profiles = profiles.profiles;
    loaded_ = true;
    render();
    renderProfiles();
    renderExclusions();
}

QCoro::Task<bool> SettingsPage::saveSettings() {
    const QPointer<SettingsPage> alive(this);
    AppSettings record = state_.fields;
    record.darkMode = darkMode_;
    const std::function<void(const AppSettings&)> changed = settingsChanged_;
    const bool saved = co_await services_.settings.save(record);
    if (!alive) co_return saved;
    if (saved && changed) changed(record);
    co_return saved;
}

QCoro::Task<> SettingsPage::setPreference(QString key, bool value) {
    bool* field = preferenceField(state_.fields, key);
    if (field == nullptr) co_return;
    *field = value;
    render();
    co_await saveSettings();
}

QCoro::Task<bool> SettingsPage::setAutomation(QString kind, bool enabled) {
    const QPointer<SettingsPage> alive(this);
    const bool changed = co_await services_.automation.set(enabled, kind);
    if (!alive) co_return changed;
    if (!changed) {
        showMessage(QStringLiteral("Не удалось изменить системную автоматизацию."), true);
        render();
        co_return false;
    }
    if (bool* field = automationField(state_.fields, kind)) *field = enabled;
    render();
    co_await saveSettings();
    co_return true;
}

QCoro::Task<> SettingsPage::saveLanguage(QString language) {
    state_.fields.language = language.isEmpty() ? languages().first() : language;
    render();
    co_await saveSettings();
}

QCoro::Task<> SettingsPage::resetSettings() {
    const QPointer<SettingsPage> alive(this);
    const std::optional<QString> choice = co_await askToReset(this);
    if (!alive || choice != QStringLiteral("Сбросить")) co_return;
    // A job whose removal fails keeps its setting on: saved off, the job would
    // stay registered with nothing left to remove it.
    for (const QString& kind : automationKinds()) {
        if (!*automationField(state_.fields, kind)) continue;
        co_await setAutomation(kind, false);
        if (!alive) co_return;
    }
    AppSettings& fields = state_.fields;
    fields.notifications = true;
    fields.autoCheck = true;
    fields.deletePermanently = true;
    fields.emptyTrashAfterCleanup = true;
    fields.diagnostics = false;
    fields.includeOtherUserAccounts = false;
    fields.enableOnecServerCacheCleanup = false;
    fields.language = languages().first();
    if (!darkMode_ && toggleTheme_) toggleTheme_();
    if (!alive) co_return;
    darkMode_ = true;
    render();
    co_await saveSettings();
}

void SettingsPage::openDataDirectory() {
    if (!openFolder(AppStorage::dataDirectory())) {
        showMessage(QStringLiteral("Не удалось открыть папку данных приложения."), true);
    }
}

QCoro::Task<> SettingsPage::showStorageModeGuide() {
    const QPointer<SettingsPage> alive(this);
    const std::optional<QString> choice = co_await askStorageMode(this);
    if (alive && choice == QStringLiteral("Открыть папку данных")) openDataDirectory();
}

QCoro::Task<> SettingsPage::removeExclusion(QString path) {
    const QPointer<SettingsPage> alive(this);
    const bool removed = co_await services_.exclusions.remove(path);
    if (!alive || !removed) co_return;
    state_.exclusions.removeAll(path);
    renderExclusions();
}

QCoro::Task<> SettingsPage::createMaintenanceProfile() {
    const QPointer<SettingsPage> alive(this);
    auto* dialog = new NewProfileDialog(clock_, this);
    co_await runWindowModal(dialog);
    if (!alive) co_return;
    const std::optional<MaintenanceProfile> profile = dialog->profile();
    if (!profile) co_return;
    QList<MaintenanceProfile> profiles = state_.profiles;
    profiles.append(*profile);
    const bool saved = co_await saveProfiles(profiles);
    if (alive && saved) showMessage(QStringLiteral("Профиль сохранён."));
}

QCoro::Task<bool> SettingsPage::saveProfiles(QList<MaintenanceProfile> profiles) {
    const QPointer<SettingsPage> alive(this);
    const MaintenanceProfileStoreState stored = co_await services_.profiles.load();
    // Named, not a braced temporary: g++ 12 destroys such a temporary of a
    // co_await expression twice.
    const MaintenanceProfileStoreState next{profiles, stored.selectedProfileId};
    const bool saved = co_await services_.profiles.save(next);
    if (alive && saved) {
        state_.profiles = profiles;
        renderProfiles();
    }
    co_return saved;
}

QCoro::Task<> SettingsPage::deleteMaintenanceProfile(QString id) {
    const QPointer<SettingsPage> alive(this);
    QList<MaintenanceProfile> profiles = state_.profiles;
    profiles.removeIf([&id](const MaintenanceProfile& profile) { return profile.id == id; });
    const bool saved = co_await saveProfiles(profiles);
    if (alive && saved) showMessage(QStringLiteral("Профиль удалён."));
}

QCoro::Task<> SettingsPage::importMaintenanceProfiles() {
    const QPointer<SettingsPage> alive(this);
    auto* dialog = new ImportProfilesDialog(this);
    co_await runWindowModal(dialog);
    if (!alive) co_return;
    const std::optional<QString> path = dialog->path();
    if (!path) co_return;
    const MaintenanceProfileImportResult result = co_await services_.profiles.importJson(*path);
    if (!alive) co_return;
    if (!result.success) {
        showMessage(result.message.value_or(QStringLiteral("Не удалось импортировать профили.")), true);
        co_return;
    }
    const MaintenanceProfileStoreState stored = co_await services_.profiles.load();
    if (!alive) co_return;
    state_.profiles = stored.profiles;
    renderProfiles();
    MessageBar::show(
        this, AppLocaleScope::format(this,
                                     QStringLiteral("Импорт завершён: добавлено {imported}, "
                                                    "пропущено {skipped}."),
                                     {{QStringLiteral("{imported}"), QString::number(result.imported)},
                                      {QStringLiteral("{skipped}"), QString::number(result.skipped)}}));
}

QCoro::Task<> SettingsPage::exportMaintenanceProfiles() {
    const QPointer<SettingsPage> alive(this);
    const std::optional<QString> path = co_await services_.profiles.exportJson();
    if (!alive) co_return;
    if (!path) {
        showMessage(QStringLiteral("Не удалось экспортировать профили."), true);
        co_return;
    }
    MessageBar::show(
        this, AppLocaleScope::translate(this, QStringLiteral("Профили экспортированы в папку «Загрузки».")) +
                  QLatin1Char('\n') + *path);
}

void SettingsPage::showMessage(const QString& text, bool failure) {
    MessageBar::show(this, AppLocaleScope::translate(this, text),
                     failure ? MessageBar::Kind::Failure : MessageBar::Kind::Plain);
}

SettingRow* SettingsPage::row(const QString& title) const {
    for (SettingRow* candidate : rows_) {
        if (candidate->title() == title) return candidate;
    }
    return nullptr;
}

void SettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void SettingsPage::arrange() {
    const int columns = width() >= kTwoColumnWidth ? 2 : 1;
    if (columns == columns_) return;
    columns_ = columns;
    for (ZCard* card : cards_) cardGrid_->removeWidget(card);
    for (int index = 0; index < cards_.size(); ++index) {
        ZCard* card = cards_.at(index);
        // Side by side the two columns are equal halves: a card's widest label
        // must not widen its column (its texts end in an ellipsis instead).
        QSizePolicy policy = card->sizePolicy();
        policy.setHorizontalPolicy(columns == 2 ? QSizePolicy::Ignored : QSizePolicy::Preferred);
        card->setSizePolicy(policy);
        cardGrid_->addWidget(card, index / columns, index % columns);
    }
    cardGrid_->setColumnStretch(0, 1);
    cardGrid_->setColumnStretch(1, columns == 2 ? 1 : 0);
}

/*
 * Puts the setting cards in a scroll area and connects them to a SettingsSession, which holds the
 * state and does the loading and saving. The session's changed signal leads to render, and noticed
 * leads to a message bar. Actions that need an answer first run as coroutines: they show a dialog,
 * check that the page still exists, then hand the result to the session. The constructor's order
 * matters: the cards are built before arrange and render use them, and the signals are connected
 * before the first load.
 */
#include "ui/pages/settings/settings_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "platform/app_storage.h"
#include "platform/folder_opener.h"
#include "ui/components/box_layouts.h"
#include "ui/components/choice_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/message_bar.h"
#include "ui/components/toggle_switch.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/settings/profile_dialogs.h"
#include "ui/pages/settings/setting_row.h"

namespace {

// The questions are not coroutines themselves: g++ 12 cannot build a list of
// string literals inside one.
QCoro::Task<std::optional<QString>> askToReset(QWidget* parent) {
    // The answer comes back as one of these labels and resetSettings compares it with its own
    // literal, so the two must be changed together.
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

SettingsPage::SettingsPage(SettingsPageServices services, bool darkMode, std::function<void()> toggleTheme,
                           std::function<void(const AppSettings&)> settingsChanged, WallClock clock,
                           QWidget* parent)
    : QWidget(parent),
      session_(
          new SettingsSession(services, darkMode, std::move(toggleTheme), std::move(settingsChanged), this)),
      clock_(std::move(clock)) {
    auto* content = new QWidget();
    auto* column = columnLayout(content, 10, {0, 0, 0, 18});
    buildCards(column);
    column->addStretch(1);

    QScrollArea* scroll = transparentScroll(content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(session_, &SettingsSession::changed, this, &SettingsPage::render);
    connect(session_, &SettingsSession::noticed, this,
            [this](const QString& text, bool failure, const PlaceholderValues& values, const QString& path) {
                // The path is appended after translation and placeholder filling, so neither can
                // alter it.
                QString shown = AppLocaleScope::format(this, text, values);
                if (!path.isEmpty()) shown += QLatin1Char('\n') + path;
                MessageBar::show(this, shown, failure ? MessageBar::Kind::Failure : MessageBar::Kind::Plain);
            });
    // columns_ is still 0 here, so this first call does place the cards in the grid. render then
    // shows the session's initial state until load reports a change.
    arrange();
    render();
    session_->load();
}

QCoro::Task<> SettingsPage::resetSettings() {
    // The page can be destroyed while the question is open, so alive is tested before any member
    // is used again. An answer of none also differs from the label and ends the coroutine without
    // a reset.
    const QPointer<SettingsPage> alive(this);
    const std::optional<QString> choice = co_await askToReset(this);
    if (!alive || choice != QStringLiteral("Сбросить")) co_return;
    co_await session_->reset();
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

QCoro::Task<> SettingsPage::createMaintenanceProfile() {
    const QPointer<SettingsPage> alive(this);
    auto* dialog = new NewProfileDialog(clock_, this);
    co_await runWindowModal(dialog);
    if (!alive) co_return;
    const std::optional<MaintenanceProfile> profile = dialog->profile();
    // No profile means there is nothing to add, so the session is not called.
    if (!profile) co_return;
    co_await session_->addProfile(*profile);
}

QCoro::Task<> SettingsPage::importMaintenanceProfiles() {
    const QPointer<SettingsPage> alive(this);
    auto* dialog = new ImportProfilesDialog(this);
    co_await runWindowModal(dialog);
    if (!alive) co_return;
    const std::optional<QString> path = dialog->path();
    if (!path) co_return;
    co_await session_->importProfiles(*path);
}

void SettingsPage::showMessage(const QString& text, bool failure) {
    MessageBar::show(this, AppLocaleScope::translate(this, text),
                     failure ? MessageBar::Kind::Failure : MessageBar::Kind::Plain);
}

// Searches rows_ in order and returns the first match. render depends on these titles to find its
// switches.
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
    // Resizing calls this constantly; the grid is rebuilt just when the width crosses the limit,
    // as from 899 (one column) to 900 (two).
    if (columns == columns_) return;
    columns_ = columns;
    for (ZCard* card : cards_) cardGrid_->removeWidget(card);
    for (int index = 0; index < cards_.size(); ++index) {
        ZCard* card = cards_.at(index);
        // Side by side the two columns are equal halves: a card's widest label
        // must not widen its column (its texts end in an ellipsis instead).
        QSizePolicy policy = card->sizePolicy();
        // Set on each switch of layout, so going back to one column also undoes Ignored.
        policy.setHorizontalPolicy(columns == 2 ? QSizePolicy::Ignored : QSizePolicy::Preferred);
        card->setSizePolicy(policy);
        // Fills row by row: card 3 goes to row 1, column 1 with two columns, and to row 3, column
        // 0 with one.
        cardGrid_->addWidget(card, index / columns, index % columns);
    }
    cardGrid_->setColumnStretch(0, 1);
    // With one column the second gets no stretch, or it would keep half the width while empty.
    cardGrid_->setColumnStretch(1, columns == 2 ? 1 : 0);
}

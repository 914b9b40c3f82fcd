/*
 * Holds the fixed facts about the shell's pages and answers lookups on them: title, icon, side-bar
 * group and subtitle. A Page value serves directly as the index of its row in one constant array,
 * so titles, icons and the full page list all depend on that array's order. Groups refer to pages
 * by value, while subtitles are keyed by title text, so a title that has a subtitle must read the
 * same in both tables. The group list and the subtitle hash are built on first use and then kept.
 */
#include "shell/page_table.h"

#include <QHash>
#include <array>

#include "platform/platform_profile.h"

namespace ShellPages {

namespace {

struct PageEntry {
    const char* title;  // none for the cleanup page, whose title is the platform's
    const char* icon;
};

// Rows must stand in the order of the Page values, because entry() indexes by value: value 1 finds
// the row without a title. A surplus row fails to compile, but a missing one would leave an empty
// row at the end, whose null title title() would take for the cleanup page's.
const std::array<PageEntry, kCount> kPages{{
    {"Обзор системы", "dashboard"},
    {nullptr, "cleaning_services"},
    {"Браузеры", "public"},
    {"Автозагрузка", "rocket_launch"},
    {"Крупные файлы", "folder_open"},
    {"Дубликаты", "file_copy"},
    {"Состояние дисков", "storage"},
    {"Изменения на дисках", "timeline"},
    {"Деинсталлятор", "apps"},
    {"Обновления", "system_update"},
    {"Инструменты", "build"},
    {"Журнал и отчёты", "receipt_long"},
    {"Сбои и стабильность", "health_and_safety"},
    {"Настройки", "settings"},
    {"О программе", "info"},
    {"NTFS-диски", "usb"},
    {"Проверка системы", "search"},
    {"Резервные копии", "backup"},
    {"Расширения браузеров", "extension"},
    {"Реестр Windows", "rule_folder"},
    {"Мониторинг установок", "radar"},
}};

// A value outside the 21 rows makes at() throw std::out_of_range rather than read past the array.
const PageEntry& entry(Page page) { return kPages.at(static_cast<size_t>(page)); }

}  // namespace

QList<Page> all() {
    QList<Page> pages;
    for (int index = 0; index < kCount; ++index) pages.append(static_cast<Page>(index));
    return pages;
}

QString title(Page page) {
    const PageEntry& found = entry(page);
    return found.title != nullptr ? QString::fromUtf8(found.title) : PlatformProfile::cleanupTitle();
}

QStringList titles() {
    QStringList result;
    for (const Page page : all()) result.append(title(page));
    return result;
}

QString icon(Page page) { return QString::fromLatin1(entry(page).icon); }

const QList<SideBarGroup>& sideBarGroups() {
    // Built once and returned by reference, so callers may keep the reference or iterate over it
    // without a copy.
    static const QList<SideBarGroup> groups{
        {QStringLiteral("Система"), {Page::Overview, Page::Cleanup, Page::Browsers, Page::Startup}},
        {QStringLiteral("Файлы"),
         {Page::LargeFiles, Page::Duplicates, Page::DiskHealth, Page::DiskChanges, Page::Backups}},
        {QStringLiteral("Программы"),
         {Page::Uninstaller, Page::Updates, Page::BrowserExtensions, Page::InstallMonitor}},
        {QStringLiteral("Сервис"), {Page::Tools, Page::Journal, Page::Stability, Page::RegistryAudit}},
        {QStringLiteral("Приложение"), {Page::Settings, Page::About}},
        {QStringLiteral("Накопители"), {Page::NtfsDisks}},
    };
    return groups;
}

bool hasSideBarItem(Page page) {
    // Has to come before the search, which would find this page in its group and return true.
    if (page == Page::RegistryAudit) return false;
    for (const SideBarGroup& group : sideBarGroups()) {
        if (group.pages.contains(page)) return true;
    }
    return false;
}

std::optional<QString> fixedSubtitle(const QString& title) {
    // The platform's cleanup title and tools subtitle are read only while the hash is built, on
    // the first call.
    static const QHash<QString, QString> subtitles{
        {PlatformProfile::cleanupTitle(), QStringLiteral("Контролируемая очистка ненужных файлов macOS")},
        {QStringLiteral("Браузеры"), QStringLiteral("Кэш и пользовательские данные браузеров")},
        {QStringLiteral("Обновления"), QStringLiteral("Поиск и установка обновлений приложений")},
        {QStringLiteral("Автозагрузка"), QStringLiteral("Управление временем запуска системы")},
        {QStringLiteral("Крупные файлы"), QStringLiteral("Поиск объектов, занимающих место на диске")},
        {QStringLiteral("Дубликаты"), QStringLiteral("Совпадения по размеру и SHA-256")},
        {QStringLiteral("Состояние дисков"), QStringLiteral("SMART, температура и ресурс накопителей")},
        {QStringLiteral("Изменения на дисках"), QStringLiteral("История занятого места и роста каталогов")},
        {QStringLiteral("Инструменты"), PlatformProfile::toolsSubtitle()},
        {QStringLiteral("Журнал и отчёты"), QStringLiteral("История действий и результаты проверок")},
        {QStringLiteral("Сбои и стабильность"),
         QStringLiteral("Диагностика crash, panic и критических событий ОС")},
        {QStringLiteral("Реестр Windows"),
         QStringLiteral("Только доказуемо повреждённые записи с резервной копией")},
        {QStringLiteral("Мониторинг установок"),
         QStringLiteral("Установки, удаления и обновления программ по системному списку")},
        {QStringLiteral("NTFS-диски"), QStringLiteral("Безопасное обнаружение и подключение NTFS на macOS")},
        {QStringLiteral("Настройки"), QStringLiteral("Безопасность, автоматизация и интерфейс")},
    };
    const auto found = subtitles.constFind(title);
    // The match is on the exact source text, so a translated title finds nothing; "О программе"
    // has no row and gives nullopt.
    if (found == subtitles.constEnd()) return std::nullopt;
    return *found;
}

}  // namespace ShellPages

/*
 * Holds the fixed facts about the pages of the main window: titles, icons, side bar groups and
 * subtitles. A page is known by its index, which is its position in kPages, and the groups refer
 * to pages by the same numbers. Subtitles are found by the title text instead, so a title has to
 * read the same in both places.
 */
#include "main/page_table.h"

#include <QHash>
#include <array>

#include "platform/platform_profile.h"

namespace ShellPages {

namespace {

struct PageEntry {
    const char* title;  // none for the cleanup page, whose title is the platform's
    const char* icon;
};

// The order is part of the meaning: moving or inserting a row shifts the indexes that
// sideBarGroups uses, so new pages belong at the end and kCount must grow with them. A missing row
// would still compile, but leave an entry with null pointers.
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

}  // namespace

QString title(int index) {
    // at() throws for an index outside the table. A negative one becomes a very large size_t and
    // so throws too.
    const PageEntry& page = kPages.at(static_cast<size_t>(index));
    // Index 1 has no title of its own and takes the platform's.
    return page.title != nullptr ? QString::fromUtf8(page.title) : PlatformProfile::cleanupTitle();
}

QStringList titles() {
    QStringList result;
    // Goes through title() and not through kPages, so the list has the platform's title at index 1
    // and each position equals the page index.
    for (int index = 0; index < kCount; ++index) result.append(title(index));
    return result;
}

QString icon(int index) { return QString::fromLatin1(kPages.at(static_cast<size_t>(index)).icon); }

const QList<SideBarGroup>& sideBarGroups() {
    // The numbers are positions in kPages: 17 is "Резервные копии" and stands with the file pages,
    // although its row comes much later. The order within a group is thus free of the order of the
    // table.
    static const QList<SideBarGroup> groups{
        {QStringLiteral("Система"), {0, 1, 2, 3}},
        {QStringLiteral("Файлы"), {4, 5, 6, 7, 17}},
        {QStringLiteral("Программы"), {8, 9, 18, 20}},
        {QStringLiteral("Сервис"), {10, 11, 12, kRegistryAudit}},
        {QStringLiteral("Приложение"), {kSettings, kAbout}},
        {QStringLiteral("Накопители"), {15}},
    };
    return groups;
}

bool hasSideBarItem(int index) {
    // Has to come before the search, because the group "Сервис" lists this page and the loop would
    // find it. Code that walks sideBarGroups itself still meets the page there and must ask this
    // function whether to show it.
    if (index == kRegistryAudit) return false;
    for (const SideBarGroup& group : sideBarGroups()) {
        if (group.pages.contains(index)) return true;
    }
    return false;
}

std::optional<QString> fixedSubtitle(const QString& title) {
    // The key for the cleanup page is the platform's title, taken once at the first call. A title
    // changed in kPages must be changed here as well, or its page loses the subtitle.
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
    // Pages such as "Обзор системы" and "Деинсталлятор" have no entry; nullopt tells the caller
    // so, which an empty text would not do as clearly.
    if (found == subtitles.constEnd()) return std::nullopt;
    return *found;
}

}  // namespace ShellPages

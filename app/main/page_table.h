#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The 21 pages of the main window. A page's index is its identity everywhere:
// the selection, the side bar, the host's commands and the overview's links.
namespace ShellPages {

inline constexpr int kCount = 21;
inline constexpr int kOverview = 0;
inline constexpr int kCleanup = 1;
inline constexpr int kJournal = 11;
inline constexpr int kSettings = 13;
inline constexpr int kAbout = 14;
inline constexpr int kSystemScan = 16;
inline constexpr int kRegistryAudit = 19;

// The titles, in index order (Russian source texts).
QStringList titles();
QString title(int index);
// The Material icon of the page's side-bar item.
QString icon(int index);

struct SideBarGroup {
    QString title;
    QList<int> pages;  // in display order
};

// The groups in display order. The registry audit page is listed in its group
// but never shown; the system scan page belongs to no group.
const QList<SideBarGroup>& sideBarGroups();
bool hasSideBarItem(int index);

// The subtitle the page frame shows under a page title; none for the pages
// that show the product and developer line instead.
std::optional<QString> fixedSubtitle(const QString& title);

}  // namespace ShellPages

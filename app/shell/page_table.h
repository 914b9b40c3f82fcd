#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "domain/shell/page.h"

namespace ShellPages {

inline constexpr int kCount = 21;

// Every page, in table order.
QList<Page> all();

// The titles, in table order (Russian source texts).
QStringList titles();
QString title(Page page);
// The Material icon of the page's side-bar item.
QString icon(Page page);

struct SideBarGroup {
    QString title;
    QList<Page> pages;  // in display order
};

// The groups in display order. The registry audit page is listed in its group
// but never shown; the system scan page belongs to no group.
const QList<SideBarGroup>& sideBarGroups();
bool hasSideBarItem(Page page);

// The subtitle the page frame shows under a page title; none for the pages
// that show the product and developer line instead.
std::optional<QString> fixedSubtitle(const QString& title);

}  // namespace ShellPages

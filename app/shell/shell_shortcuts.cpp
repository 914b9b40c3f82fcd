#include "shell/shell_shortcuts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <functional>

#include "shell/kalvor_ravirov.h"
#include "shell/page_shell.h"
#include "ui/components/action_button.h"

namespace {

// The pages name their search fields "...Search" (startupSearch, duplicateSearch).
const QString kSearchNameEnd = QStringLiteral("Search");
const QString kRefreshIcon = QStringLiteral("refresh");
const QString kDeleteIconStart = QStringLiteral("delete");

bool isUsable(const QWidget* widget, const QWidget* within) {
    return widget->isEnabled() && widget->isVisibleTo(within);
}

QLineEdit* searchFieldOf(QWidget* page) {
    for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
        if (field->objectName().endsWith(kSearchNameEnd) && isUsable(field, page)) return field;
    }
    return nullptr;
}

// The first usable button below AREA whose icon says what it does.
ActionButton* actionIn(QWidget* area, const std::function<bool(const QString&)>& iconMatches) {
    for (ActionButton* button : area->findChildren<ActionButton*>()) {
        if (iconMatches(button->iconName()) && isUsable(button, area)) return button;
    }
    return nullptr;
}

void focusSearch(KalvorRavirov& shell) {
    QWidget* page = shell.currentPage();
    QLineEdit* field = page != nullptr ? searchFieldOf(page) : nullptr;
    if (field == nullptr) return;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

// The page's own refresh button when it has one, else the header's scan,
// else the page built anew, as when it is opened.
void refreshPage(KalvorRavirov& shell) {
    const auto isRefresh = [](const QString& icon) { return icon == kRefreshIcon; };
    QWidget* page = shell.currentPage();
    if (ActionButton* button = page != nullptr ? actionIn(page, isRefresh) : nullptr) {
        button->click();
    } else if (ActionButton* scan = shell.pageShell()->scanButton();
               scan != nullptr && isUsable(scan, &shell)) {
        scan->click();
    } else {
        shell.reloadPage();
    }
}

// The delete action nearest the focused list: found in the list's closest
// surroundings first, so that a page with two lists deletes from the one in use.
void deleteInList(KalvorRavirov& shell) {
    QWidget* page = shell.currentPage();
    QWidget* focused = QApplication::focusWidget();
    if (page == nullptr || focused == nullptr || !page->isAncestorOf(focused)) return;
    QWidget* list = focused;
    while (list != page && qobject_cast<QAbstractItemView*>(list) == nullptr) list = list->parentWidget();
    if (list == page) return;
    const auto isDelete = [](const QString& icon) { return icon.startsWith(kDeleteIconStart); };
    for (QWidget* area = list->parentWidget(); area != nullptr; area = area->parentWidget()) {
        if (ActionButton* button = actionIn(area, isDelete)) {
            button->click();
            return;
        }
        if (area == page) return;
    }
}

void addShortcut(KalvorRavirov& shell, const QKeySequence& keys, const std::function<void()>& act) {
    auto* shortcut = new QShortcut(keys, &shell);
    // The host's window holds the shell: the keys work wherever the focus is in it.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &shell, act);
}

}  // namespace

void installShellShortcuts(KalvorRavirov& shell) {
    addShortcut(shell, QKeySequence::Find, [&shell] { focusSearch(shell); });
    addShortcut(shell, QKeySequence(Qt::Key_F5), [&shell] { refreshPage(shell); });
    addShortcut(shell, QKeySequence(Qt::CTRL | Qt::Key_R), [&shell] { refreshPage(shell); });
    addShortcut(shell, QKeySequence(Qt::Key_Delete), [&shell] { deleteInList(shell); });
}

/*
 * Drives a real main window by key presses and checks what each key reaches: the side bar by Tab,
 * the search field by Ctrl+F, the refresh button by F5 and Ctrl+R, the delete action by Delete.
 * The fixture starts the shell in a fresh home with a fake bridge and waits until its window is
 * active, because focus exists only in an active window. Tests then open a page, wait for the
 * widget they need and send keys to whatever has the focus, so the focus left by one step decides
 * where the next key goes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "fake_bridge.h"
#include "platform/app_storage.h"
#include "qt_printers.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/nav_item.h"
#include "shell/page_shell.h"
#include "shell/start_up_jobs.h"
#include "temporary_home.h"
#include "ui/components/action_button.h"
#include "ui/components/app_style.h"
#include "ui/components/app_theme.h"

namespace {

// The condition is tried before any event is handled, so one that already holds returns at once.
// It is tried again after the loop, so a change made by the last round of events still counts at
// the limit.
bool keyboardWaitFor(const std::function<bool()>& condition, int limitMilliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < limitMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

// The first usable button of PAGE with ICON.
ActionButton* actionWithIcon(const QWidget* page, const QString& icon) {
    // isVisibleTo asks about visibility relative to the page, so a button hidden within it is
    // passed over even though it has the right icon.
    for (ActionButton* button : page->findChildren<ActionButton*>()) {
        if (button->iconName() == icon && button->isEnabled() && button->isVisibleTo(page)) return button;
    }
    return nullptr;
}

// A page of the shape the list pages have: a search field, a list and the
// delete action for what is chosen in it.
struct ListPage {
    // Must stay the first member: members are built in this order and the others take the page as
    // their parent. The page owns them all; the struct deletes nothing.
    QWidget* page = new QWidget();
    QLineEdit* search = new QLineEdit(page);
    QListView* list = new QListView(page);
    ActionButton* remove = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("delete"),
                                            QStringLiteral("Удалить"), page);

    ListPage() {
        search->setObjectName(QStringLiteral("listSearch"));
        // A view does not own its model, so the list is made the model's parent.
        list->setModel(new QStringListModel({QStringLiteral("a"), QStringLiteral("b")}, list));
        auto* column = new QVBoxLayout(page);
        column->addWidget(search);
        column->addWidget(list);
        column->addWidget(remove);
    }
};

// Only set-automation succeeds; every other command gets a failure, so pages must work without
// data.
const char* const keyboardBridge = R"(
if args[0] == "set-automation": emit({"protocol_version": 1, "status": "completed", "source": "core"})
else: fail("not_implemented"))";

// A real shell, shown and active on the offscreen platform, that a person
// works with the keyboard.
class ShellKeyboard : public testing::Test {
  protected:
    // The marker has to exist before start(), or the welcome dialog would open over the window and
    // take the keys.
    ShellKeyboard() {
        writeTestFile(AppStorage::dataPath("onboarding-v1.done"), "completed");
        shell_ = std::make_unique<KalvorRavirov>(services_, ShellStartFlags{});
        // An hour is longer than the tests run, so no start-up job disturbs them. The delays are
        // set before start(), which schedules the jobs.
        shell_->startUpJobs().setDelays(
            {std::chrono::hours(1), std::chrono::hours(1), std::chrono::hours(1)});
        shell_->start();
        shell_->resize(1280, 800);
        shell_->show();
        shell_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shell_.get()));
    }

    ~ShellKeyboard() override {
        // The shell goes first, while its services, the bridge script and the home still exist;
        // then its child processes are waited for.
        shell_.reset();
        EXPECT_TRUE(settleChildProcesses());
    }

    // Keys go to the focused widget, as from a real keyboard, and to the window itself when
    // nothing has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused != nullptr ? focused : shell_.get(), static_cast<Qt::Key>(key), modifiers);
    }

    TemporaryHome home_;
    FakeBridge bridge_{keyboardBridge};
    AppServices services_{candidatesOf({bridge_.path()}), UpdateServer{"No.Update.Server", 443}};
    std::unique_ptr<KalvorRavirov> shell_;
};

TEST_F(ShellKeyboard, TabShowsWhereTheFocusIs) {
    NavItem* item = nullptr;
    // The limit of 40 presses ends the search if Tab never arrives at the side bar.
    for (int presses = 0; presses < 40 && item == nullptr; ++presses) {
        press(Qt::Key_Tab);
        item = qobject_cast<NavItem*>(QApplication::focusWidget());
    }
    ASSERT_NE(item, nullptr) << "Tab reaches the side bar";
    EXPECT_TRUE(showsKeyboardFocus(item));
    const QImage focused = item->grab().toImage();
    item->clearFocus();
    const QImage unfocused = item->grab().toImage();
    // The ring runs along the item's top edge in the accent colour, and only
    // while the item has the focus.
    const AppTheme theme = AppTheme::of(item);
    const QRgb ring = theme.readable(theme.primary).rgb();
    const auto ringPixels = [ring](const QImage& image) {
        int count = 0;
        // Counts columns, not pixels: a column counts once if either of its top two rows has
        // exactly the ring's colour. An item 200 pixels wide thus needs more than 100 such
        // columns.
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, 0) == ring || image.pixel(x, 1) == ring) ++count;
        }
        return count;
    };
    EXPECT_GT(ringPixels(focused), focused.width() / 2);
    EXPECT_EQ(ringPixels(unfocused), 0);
}

TEST_F(ShellKeyboard, CtrlFMovesToThePagesSearchField) {
    shell_->selectPage(Page::Startup);
    auto* search = shell_->currentPage()->findChild<QLineEdit*>(QStringLiteral("startupSearch"));
    ASSERT_NE(search, nullptr);
    // A hidden or disabled field cannot take the focus, so the key waits for the page to be ready.
    ASSERT_TRUE(keyboardWaitFor([search] { return search->isVisible() && search->isEnabled(); }));
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), search);
}

TEST_F(ShellKeyboard, CtrlFWithoutASearchFieldLeavesTheFocus) {
    shell_->selectPage(Page::Settings);
    QWidget* before = QApplication::focusWidget();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(ShellKeyboard, F5AndCtrlRUseThePagesRefreshButton) {
    shell_->selectPage(Page::Journal);
    ActionButton* refresh = nullptr;
    // The lambda both stores the button and tests it: the wait ends with the first non-null
    // result.
    ASSERT_TRUE(
        keyboardWaitFor([&] { return (refresh = actionWithIcon(shell_->currentPage(), "refresh")); }));
    const QSignalSpy clicks(refresh, &QAbstractButton::clicked);
    QWidget* page = shell_->currentPage();
    press(Qt::Key_F5);
    EXPECT_EQ(clicks.count(), 1);
    // A disabled button emits no click, so the second key waits until the first refresh has
    // released it.
    ASSERT_TRUE(keyboardWaitFor([&] { return refresh->isEnabled(); }));
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(shell_->currentPage(), page) << "the page refreshes itself, it is not replaced";
}

TEST_F(ShellKeyboard, F5BuildsAPageWithoutARefreshButtonAnew) {
    shell_->selectPage(Page::About);
    // Turns null when the old page is deleted, so a new page that happens to get the same address
    // still compares as different.
    const QPointer<QWidget> before = shell_->currentPage();
    press(Qt::Key_F5);
    EXPECT_NE(shell_->currentPage(), before.data());
    EXPECT_EQ(shell_->state().selectedPage, Page::About);
}

TEST_F(ShellKeyboard, DeleteInAListRunsThePagesDeleteAction) {
    ListPage list;
    shell_->pageShell()->setPage(list.page);
    const QSignalSpy deletes(list.remove, &QAbstractButton::clicked);
    list.list->setFocus(Qt::TabFocusReason);
    list.list->setCurrentIndex(list.list->model()->index(0, 0));
    press(Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 1);

    // In the search field Delete edits the text.
    list.search->setText(QStringLiteral("ab"));
    list.search->setFocus(Qt::TabFocusReason);
    // With the cursor before "a", Delete turns "ab" into "b"; at the end of the text it would
    // remove nothing.
    list.search->setCursorPosition(0);
    press(Qt::Key_Delete);
    EXPECT_EQ(list.search->text(), "b");
    EXPECT_EQ(deletes.count(), 1);

    // A disabled action is not run.
    list.remove->setEnabled(false);
    list.list->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 1);
}

}  // namespace

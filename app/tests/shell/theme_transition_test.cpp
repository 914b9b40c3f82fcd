#include "shell/theme_transition.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>

#include "qt_printers.h"

namespace {

TEST(ThemeTransition, PopupsTakeTheThemeOfTheWindow) {
    QWidget window;
    QComboBox* box = new QComboBox(&window);
    ThemeTransition transition(&window, true);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::dark().window);
    // The list of a combo box opens as a window of its own.
    EXPECT_EQ(box->view()->window()->palette().color(QPalette::Base), AppTheme::dark().surface);
    transition.show(false);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::light().window);
}

}  // namespace

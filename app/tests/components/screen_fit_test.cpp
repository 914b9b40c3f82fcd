#include "ui/components/screen_fit.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <QVBoxLayout>

#include "event_loop_wait.h"

namespace {

// Content that would like to be taller than any screen but can shrink.
class TallContent : public QWidget {
  public:
    QSize sizeHint() const override { return {700, 5000}; }
    QSize minimumSizeHint() const override { return {100, 100}; }
};

TEST(ScreenFit, ADialogIsSizedAndKeptInsideTheAvailableArea) {
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    auto* dialog = new QDialog(&parent);
    (new QVBoxLayout(dialog))->addWidget(new TallContent());
    keepInsideScreen(dialog);
    const QRect area = parent.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(dialog->geometry())) << dialog->geometry().height();
    // Its content decided its width before it was shown.
    EXPECT_GE(dialog->width(), std::min(700, area.width()));

    dialog->show();
    dialog->resize(dialog->width(), area.height() * 2);
    dialog->move(area.left(), area.bottom() - 50);
    dialog->resize(dialog->width(), dialog->height() - 1);
    EXPECT_TRUE(area.contains(dialog->geometry()));
}

}  // namespace

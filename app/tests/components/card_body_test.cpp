/*
 * Tests how CardBody rearranges the same card widgets when its page crosses a width limit: side by
 * side from that width up, stacked in a scroll area below it. The fixture shows a real page with
 * focus in one card, and each test resizes it, lets the events run, and then looks at geometry,
 * parents and focus.
 */
#include "ui/components/card_body.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "inside_scroll_area.h"
#include "ui/components/box_layouts.h"

namespace {

constexpr int kWideWidth = 700;

// A page with a toolbar line and two cards under it: a list that takes the
// width that is left and a 200-pixel side card; the list holds a field with
// the focus.
class CardBodyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QVBoxLayout* layout = columnLayout(&page_, 10);
        layout->addWidget(new QLineEdit(&page_));
        list_ = new QWidget();
        field_ = new QLineEdit(list_);
        side_ = new QWidget();
        page_.resize(900, 600);
        // Each place gives the card, its width side by side (0 takes what is left) and its height
        // when stacked.
        cards_ = new CardBody(&page_, kWideWidth, layout, 10, {{list_, 0, 300}, {side_, 200, 250}});
        page_.show();
        // Focus is only reported for the active window, so the page is shown and activated before
        // the field asks for it.
        QApplication::setActiveWindow(&page_);
        field_->setFocus();
        settle();
    }

    void resizeTo(int width) {
        page_.resize(width, 600);
        settle();
    }

    // Resizing can leave layout work in the event queue; without this the tests could read old
    // geometry.
    static void settle() { QApplication::processEvents(); }

    QWidget page_;
    QWidget* list_ = nullptr;
    QLineEdit* field_ = nullptr;
    QWidget* side_ = nullptr;
    CardBody* cards_ = nullptr;
};

TEST_F(CardBodyTest, TheCardsStandSideBySideOnlyFromTheWideWidthUp) {
    EXPECT_TRUE(cards_->wide());
    EXPECT_FALSE(insideScrollArea(list_));
    EXPECT_EQ(side_->width(), 200);
    EXPECT_EQ(list_->y(), side_->y());
    EXPECT_LT(list_->x(), side_->x());

    resizeTo(kWideWidth - 1);
    EXPECT_FALSE(cards_->wide());
    EXPECT_EQ(list_->height(), 300);
    EXPECT_EQ(side_->height(), 250);
    // Stacked cards sit deeper in the widget tree, so both positions are mapped to the page before
    // comparing.
    EXPECT_GT(side_->mapTo(&page_, QPoint()).y(), list_->mapTo(&page_, QPoint()).y());
    EXPECT_TRUE(insideScrollArea(list_));

    resizeTo(kWideWidth);
    EXPECT_TRUE(cards_->wide());
    EXPECT_EQ(list_->y(), side_->y());
}

TEST_F(CardBodyTest, TheSameCardsMoveAndKeepTheFocus) {
    // QPointer turns null if the widget is deleted, so a card that was destroyed and rebuilt fails
    // here before list_ is dereferenced.
    const QPointer<QWidget> list(list_);
    resizeTo(500);
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(list_->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field_);
}

TEST_F(CardBodyTest, AResizeOnTheSameSideOfTheLineLeavesTheBodyAsItIs) {
    // The parent stands for the arrangement: an unchanged pointer means the cards were not moved
    // to another body.
    QWidget* body = list_->parentWidget();
    resizeTo(kWideWidth + 100);
    EXPECT_EQ(list_->parentWidget(), body);

    resizeTo(500);
    QWidget* narrowBody = list_->parentWidget();
    resizeTo(400);
    EXPECT_EQ(list_->parentWidget(), narrowBody);
}

TEST(CardBodyPlacesTest, ThePlacesAreAskedForTheWidthTheyAreFor) {
    QWidget page;
    QVBoxLayout* layout = columnLayout(&page, 0);
    auto* card = new QWidget();
    // Declared before the body, whose callback writes to it by reference. The page starts at 300,
    // below 700, and grows to 800, so the expected record is false then true, with no repeated
    // question.
    QList<bool> asked;
    page.resize(300, 200);
    CardBody body(&page, kWideWidth, layout, 0, [&](bool wide) {
        asked.append(wide);
        return QList<CardPlace>{{card, 0, 100}};
    });
    page.show();
    page.resize(800, 200);
    QApplication::processEvents();
    EXPECT_EQ(asked, (QList<bool>{false, true}));
}

}  // namespace

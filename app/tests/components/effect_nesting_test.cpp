/*
 * Checks in shown windows that a card's shadow is drawn by a widget beside the card, without a
 * graphics effect, and that fades placed inside each other do not nest their effects. The tests
 * build their widget trees from the inside out, hand the outermost widget to windowAround and run
 * the event loop until the awaited state is reached. Forced repaints bring out painter warnings,
 * which are compared with an empty list.
 */
#include "ui/components/effect_nesting.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <memory>

#include "pointer_walk.h"
#include "ui/components/app_theme.h"
#include "ui/components/card_shadow.h"
#include "ui/components/cross_fade.h"
#include "ui/components/z_card.h"
#include "ui/components/z_reveal.h"

namespace {

using std::chrono::milliseconds;

// A window in the dark theme holding WIDGET.
std::unique_ptr<QWidget> windowAround(QWidget* widget) {
    // The layout makes WIDGET a child of the window, so the returned pointer owns the whole tree.
    // Raw pointers to the widgets inside stay valid only as long as the caller keeps it.
    auto window = std::make_unique<QWidget>();
    window->setPalette(AppTheme::forMode(true).palette());
    auto* layout = new QVBoxLayout(window.get());
    // With the window at 420 by 320, these margins leave 340 by 240 for the widget and a free
    // border around it.
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(widget);
    window->resize(420, 320);
    window->show();
    return window;
}

const CardShadow* shadowBeside(const ZCard* card) {
    // The shadow is a sibling of the card, so the search starts at the parent and stays on one
    // level; a deeper search could return the shadow of a card nested further in. The card must
    // have a parent, and the result is null when no shadow exists yet.
    return card->parentWidget()->findChild<CardShadow*>(QString(), Qt::FindDirectChildrenOnly);
}

TEST(CardShadow, ACardInsideAHoveredCardPaintsItsShadowWithoutAnEffect) {
    PainterWarnings warnings;
    auto* inner = new ZCard(new QWidget());
    inner->setFixedHeight(80);
    auto* outerContent = new QWidget();
    auto* column = new QVBoxLayout(outerContent);
    column->addWidget(inner);
    // The stretch keeps the inner card at the top and leaves empty content below it, where the
    // shadow can be sampled.
    column->addStretch(1);
    auto* outer = new ZCard(outerContent);
    const auto window = windowAround(outer);
    // Taken before the pointer moves, as the reference for the pixel compared at the end.
    const QImage before = window->grab().toImage();

    pointAt(inner);
    const QColor hoveredShadow = ZCard::lookFor(AppTheme::of(inner), true, false).shadow;
    // The look may take a while to reach its hovered colour, so the test waits for the final value
    // before it checks anything.
    ASSERT_TRUE(runEventLoopUntil([&] { return inner->look().shadow == hoveredShadow; }));
    window->repaint();

    EXPECT_TRUE(outer->isHovered());
    EXPECT_TRUE(inner->isHovered());
    EXPECT_EQ(outer->graphicsEffect(), nullptr);
    EXPECT_EQ(inner->graphicsEffect(), nullptr);
    EXPECT_EQ(warnings.messages(), QStringList());
    const CardShadow* shadow = shadowBeside(inner);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->isVisible());
    // It stands under the card, reaches below it, and lets the pointer through.
    const QPoint belowCard = inner->geometry().bottomLeft() + QPoint(inner->width() / 2, 10);
    EXPECT_TRUE(shadow->geometry().contains(belowCard));
    EXPECT_NE(outerContent->childAt(belowCard), shadow);
    // The point is in the coordinates of the card's parent. For an 80 pixel card at y, its bottom
    // row is y + 79 and the point lies at y + 89. It has to be mapped to the window before it can
    // index the grabbed picture.
    const QPoint inWindow = outerContent->mapTo(window.get(), belowCard);
    EXPECT_NE(window->grab().toImage().pixel(inWindow), before.pixel(inWindow)) << "the shadow is drawn";
}

TEST(CardShadow, FollowsItsCard) {
    auto* card = new ZCard(new QWidget());
    card->setHighlighted(true);
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->addWidget(card);
    const auto window = windowAround(holder);
    ASSERT_TRUE(
        runEventLoopUntil([&] { return shadowBeside(card) != nullptr && shadowBeside(card)->isVisible(); }));
    // A QPointer turns null when its object is deleted, so the last check can ask about the shadow
    // without touching freed memory.
    const QPointer<const CardShadow> shadow = shadowBeside(card);

    window->resize(520, 400);
    // The layout moves the card when its events are handled, so the loop has to run before the two
    // geometries are compared.
    runEventLoopFor(milliseconds(20));
    EXPECT_TRUE(shadow->geometry().contains(card->geometry()));

    card->hide();
    // No event loop runs between hiding and checking: the shadow has to follow the card within the
    // same call.
    EXPECT_FALSE(shadow->isVisible());
    card->show();
    EXPECT_TRUE(shadow->isVisible());

    // The shadow is not the card's child, so Qt's parent ownership does not remove it here. It has
    // to go together with the card, and at once.
    delete card;
    EXPECT_TRUE(shadow.isNull());
}

// Entrance and cross fades inside each other: one of them is drawn through its
// effect, the others appear in place, and all of them end.
TEST(EffectNesting, FadesInsideFadesNeverNest) {
    PainterWarnings warnings;
    auto* fade = new CrossFade(new QWidget(), new ZCard(new QWidget()), 200);
    auto* innerContent = new QWidget();
    auto* innerColumn = new QVBoxLayout(innerContent);
    innerColumn->addWidget(fade);
    auto* inner = new ZReveal(innerContent);
    auto* outerContent = new QWidget();
    auto* outerColumn = new QVBoxLayout(outerContent);
    outerColumn->addWidget(inner);
    auto* outer = new ZReveal(outerContent);
    const auto window = windowAround(outer);

    bool nested = false;
    const bool ended = runEventLoopUntil([&] {
        window->repaint();
        // The flag keeps its value once set, so effects nested in a single pass still fail the
        // test, even if they are gone by the end.
        nested = nested || !nestedEffects(window.get()).isEmpty();
        return !outer->isPlaying() && !inner->isPlaying() && !fade->isFading();
    });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(nested);
    EXPECT_TRUE(outer->hasPlayed());
    EXPECT_TRUE(inner->hasPlayed());
    EXPECT_EQ(fade->outgoing(), nullptr);
    EXPECT_EQ(warnings.messages(), QStringList());
    EXPECT_TRUE(mayCarryGraphicsEffect(outer)) << "nothing carries an effect once they have ended";
}

}  // namespace

/*
 * Builds single interface components, sends them synthetic events and checks the geometry, texts,
 * colours and pixels that result. Widgets that need a themed window go into ThemedWindow, which
 * takes ownership of them; others stand alone or in a plain QWidget on the stack. Layout requests,
 * fades and deferred deletions finish only while the event loop runs, so a check that depends on
 * them comes after processEvents, waitFor or runEventLoopUntil. Expected translations and most
 * theme colours are obtained from AppLocaleScope and AppTheme rather than written out, while sizes
 * and gaps are mostly exact pixel numbers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "contrast.h"
#include "event_loop_wait.h"
#include "l10n/app_locale_scope.h"
#include "partly_shown.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/card_shadow.h"
#include "ui/components/divider.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/status_pill.h"
#include "ui/components/table_header.h"
#include "ui/components/tile_columns.h"
#include "ui/components/toggle_switch.h"
#include "ui/components/z_card.h"
#include "ui/components/z_reveal.h"

namespace {

// A shown window in a theme and a language, holding one widget.
class ThemedWindow {
  public:
    // Adding the content to the layout makes it a child of the window, so tests create widgets
    // with plain new and must not delete them. The locale scope is a child too and needs no member
    // to hold it. Raw pointers kept by a test are valid only while its ThemedWindow lives.
    explicit ThemedWindow(QWidget* content, bool dark = true, const QString& language = "Русский") {
        window_->setPalette(AppTheme::forMode(dark).palette());
        new AppLocaleScope(window_.get(), language);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }
    // May be called again with another size: the window is then already visible, so the call
    // amounts to a resize followed by a round of events that lets the layouts settle. Geometry
    // read before that round can still be the old one.
    void show(int width, int height) {
        window_->resize(width, height);
        window_->show();
        QCoreApplication::processEvents();
    }

  private:
    // Initialised here, so the window already exists when the constructor body sets its palette
    // and fills it.
    std::unique_ptr<QWidget> window_ = std::make_unique<QWidget>();
};

// Runs the event loop until the condition holds or a second has passed.
bool waitFor(const std::function<bool()>& condition) {
    // A monotonic timer, so a change of the system clock neither shortens nor extends the wait.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true in the last round of events
    // counts even if the second is over. The condition may therefore run many times and should
    // have no side effects.
    return condition();
}

// Delivers the event straight to the widget, so the result does not depend on where the real
// pointer is. The call returns after the widget has handled it, but a change that is animated
// still needs the event loop.
void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &enter);
}

// The shadow a card stands on, a widget beside it in its parent.
const CardShadow* shadowOf(const ZCard* card) {
    // The shadow is a sibling of the card, so the search starts at the parent and stays at its
    // direct children; shadows of cards nested deeper are not picked up. The card must already
    // have a parent, and null comes back when no shadow overlaps it.
    for (const CardShadow* shadow :
         card->parentWidget()->findChildren<CardShadow*>(Qt::FindDirectChildrenOnly)) {
        if (shadow->geometry().intersects(card->geometry())) return shadow;
    }
    return nullptr;
}

// Counterpart of hover(): a leave event carries no position, so a plain QEvent is enough.
void unhover(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// Sources are matched exactly and with regard to case: the empty string, "anything" and
// "Unavailable" with a capital all get the look of "core". Preview lengthens the text only for
// that look and for "fixture"; "pending" and "unavailable" keep their text with or without it. The
// colour depends on the source alone.
TEST(SourceBadge, TextAndColourOfEverySource) {
    const struct {
        const char* source;
        bool preview;
        const char* text;
        QRgb colour;
    } cases[] = {
        {"core", false, "СИСТЕМНЫЕ ДАННЫЕ", 0xFF22C779},
        {"core", true, "СИСТЕМНЫЕ ДАННЫЕ · ПРЕДПРОСМОТР", 0xFF22C779},
        {"", false, "СИСТЕМНЫЕ ДАННЫЕ", 0xFF22C779},
        {"anything", true, "СИСТЕМНЫЕ ДАННЫЕ · ПРЕДПРОСМОТР", 0xFF22C779},
        {"fixture", false, "ТЕСТОВЫЕ ДАННЫЕ", 0xFFFFB23D},
        {"fixture", true, "ТЕСТОВЫЕ ДАННЫЕ · ПРЕДПРОСМОТР", 0xFFFFB23D},
        {"pending", false, "ГОТОВО К СКАНИРОВАНИЮ", 0xFF2F9CFF},
        {"pending", true, "ГОТОВО К СКАНИРОВАНИЮ", 0xFF2F9CFF},
        {"unavailable", false, "ДАННЫЕ НЕДОСТУПНЫ", 0xFFFF5353},
        {"unavailable", true, "ДАННЫЕ НЕДОСТУПНЫ", 0xFFFF5353},
        {"Unavailable", false, "СИСТЕМНЫЕ ДАННЫЕ", 0xFF22C779},
    };
    for (const auto& row : cases) {
        // Names the row in a failure message, since every row runs through the same expectations.
        SCOPED_TRACE(std::string(row.source) + (row.preview ? " with preview" : ""));
        const QString russian = QString::fromUtf8(row.text);
        for (const char* language : {"Русский", "English"}) {
            // A new badge for each language, because the window of the previous round has deleted
            // the last one.
            auto* badge = new SourceBadge(row.source, row.preview);
            ThemedWindow window(badge, true, language);
            window.show(400, 40);
            EXPECT_EQ(badge->colour().rgba(), row.colour);
            // Translated as a whole, so the English table's entry for the full text shows.
            EXPECT_EQ(badge->displayedText(), AppLocaleScope::translateForLanguage(language, russian));
        }
    }
    // Shows that the loop above can tell the two ways of translating apart: if the English full
    // text equalled the translated first part plus the Russian suffix, a badge translating piece
    // by piece would pass unnoticed.
    EXPECT_NE(AppLocaleScope::translateForLanguage("English", "ТЕСТОВЫЕ ДАННЫЕ · ПРЕДПРОСМОТР"),
              AppLocaleScope::translateForLanguage("English", "ТЕСТОВЫЕ ДАННЫЕ") + " · ПРЕДПРОСМОТР");
}

// Takes one card from no header to a header and back, so it also covers a title set or cleared
// after the card is on screen. Without a header the content starts right at the padding, with no
// gap left over from the hidden part.
TEST(ZCard, WithoutTitleOnlyTheContentShows) {
    auto* content = new QWidget();
    content->setMinimumHeight(40);
    auto* card = new ZCard(content);
    ThemedWindow window(card);
    window.show(300, 200);
    EXPECT_FALSE(card->hasHeader());
    EXPECT_EQ(content->geometry().top(), ZCard::kDefaultPadding);

    card->setTitle("Подробности");
    card->setIcon("info");
    // The header changes the layout, and the new positions are in place only after the pending
    // layout request has been handled.
    QCoreApplication::processEvents();
    ASSERT_TRUE(card->hasHeader());
    const QWidget* header = card->findChild<QWidget*>("zCardHeader");
    EXPECT_EQ(header->geometry().top(), ZCard::kDefaultPadding);
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below the
    // header; 13 is the gap between header and content. The same + 1 appears in the other position
    // checks.
    EXPECT_EQ(content->geometry().top(), header->geometry().bottom() + 1 + 13);

    card->setTitle("");
    QCoreApplication::processEvents();
    EXPECT_FALSE(card->hasHeader());
    EXPECT_EQ(content->geometry().top(), ZCard::kDefaultPadding);
}

// Both cards share one window and get the same events, which shows that hovering changes the
// border of the plain card but not that of the highlighted one. Everything runs once for each
// theme, as the expected colours come from it.
TEST(ZCard, HoverAndHighlightLooks) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AppTheme theme = AppTheme::forMode(dark);
        auto* plain = new ZCard(new QWidget());
        auto* highlighted = new ZCard(new QWidget());
        highlighted->setHighlighted(true);
        auto* both = new QWidget();
        auto* layout = new QVBoxLayout(both);
        layout->addWidget(plain);
        layout->addWidget(highlighted);
        ThemedWindow window(both, dark);
        window.show(300, 300);

        EXPECT_EQ(plain->look().border, withOpacity(theme.divider, 0.82));
        // At rest the shadow has no opacity at all, which is also what the wait after unhover()
        // looks for.
        EXPECT_EQ(plain->look().shadow.alpha(), 0);
        EXPECT_EQ(plain->graphicsEffect(), nullptr);

        hover(plain);
        hover(highlighted);
        // The hover look is reached gradually, so the test waits for border and shadow together.
        // An ASSERT is used because the checks that follow mean nothing if the card never gets
        // there.
        ASSERT_TRUE(waitFor([&] {
            return plain->look().borderWidth == 1 && plain->look().shadow.alpha() > 0 &&
                   plain->look().border == withOpacity(theme.primary, 0.55);
        }));
        EXPECT_EQ(plain->graphicsEffect(), nullptr) << "the shadow is painted, not an effect";
        const CardShadow* shadow = shadowOf(plain);
        ASSERT_NE(shadow, nullptr);
        EXPECT_TRUE(shadow->isVisible());
        // The shadow falls 7 pixels below the card, so its widget must cover at least the card's
        // rectangle moved down by 7; a smaller one would clip the painting.
        EXPECT_TRUE(shadow->geometry().contains(plain->geometry().translated(0, 7)));
        // The highlighted card keeps its thick primary border while hovered.
        EXPECT_TRUE(highlighted->isHovered());
        EXPECT_EQ(highlighted->look().border, theme.primary);
        EXPECT_EQ(highlighted->look().borderWidth, 1.5);
        // The highlighted card has a tinted shadow of its own, a little stronger in the light
        // theme (0.10 against 0.08), and it holds while the pointer is over the card.
        EXPECT_EQ(highlighted->look().shadow, withOpacity(theme.primary, dark ? 0.08 : 0.10));

        unhover(plain);
        unhover(highlighted);
        ASSERT_TRUE(waitFor([&] { return plain->look().shadow.alpha() == 0; }));
        // Once faded out the shadow widget is hidden, not merely painted with zero opacity.
        EXPECT_FALSE(shadowOf(plain)->isVisible());
        EXPECT_EQ(highlighted->look().border, theme.primary);
        EXPECT_EQ(highlighted->look().borderWidth, 1.5);
    }
}

// Three clicks, one tap: the first comes before an action is set and does nothing, the second
// counts, the third is let go outside the card. The counter is declared before the window, so the
// reference held by the action outlives the card.
TEST(ZCard, ATapActionMakesTheWholeCardClickable) {
    int taps = 0;
    auto* card = new ZCard(new QWidget());
    ThemedWindow window(card);
    window.show(200, 100);
    // The press always lands at (20, 20) inside the card; only the release point varies. On
    // release the button is named as the cause but is no longer among those held down, as Qt
    // reports it for a real mouse.
    const auto click = [card](QPointF releaseAt) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), card->mapToGlobal(QPointF(20, 20)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, card->mapToGlobal(releaseAt),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card, &release);
    };
    click(QPointF(20, 20));
    card->setTapAction([&taps] { ++taps; });
    click(QPointF(20, 20));
    // The card is at most as wide as its 200 pixel window, so x = 500 lies outside it.
    click(QPointF(500, 20));  // released outside: no tap
    EXPECT_EQ(taps, 1);
}

TEST(TableCellSpec, AFixedWidthIgnoresTheFlex) {
    // Each entry gives a title, a flex and, where present, a fixed width. The fixed columns carry
    // large flex values on purpose: if 9 and 5 took part, the first column would claim 9 of 21
    // shares instead of 140 pixels.
    const QList<TableCellSpec> specs{{"Время", 9, 140}, {"Операция", 3}, {"Статус", 5, 142}, {"Описание", 4}};
    auto* header = new TableHeader(specs);
    ThemedWindow window(header);
    window.show(1000, TableHeader::kHeight);
    const QList<QWidget*> cells = header->cells();
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(header->height(), TableHeader::kHeight);
    EXPECT_EQ(cells[0]->width(), 140);
    EXPECT_EQ(cells[2]->width(), 142);
    // The flexible cells share the rest 3 : 4.
    const int rest = 1000 - 2 * TableHeader::kHorizontalPadding - 3 * TableHeader::kCellSpacing - 140 - 142;
    // Four cells have three gaps between them, and the paddings, gaps and both fixed widths come
    // off the 1000 pixels first. The tolerances of 1 and 2 pixels allow for rounding to whole
    // pixels.
    EXPECT_NEAR(cells[1]->width() + cells[3]->width(), rest, 1);
    EXPECT_NEAR(cells[1]->width() * 4.0 / 3.0, cells[3]->width(), 2);
}

// A tile that would be narrower than its minimum (a word it keeps whole) makes
// the tiles take one column; otherwise they stand side by side in equal halves.
TEST(TileColumns, TakeFewerColumnsWhereATileWouldBeTooNarrow) {
    // Three tiles in at most two columns leave one for a second row, so the vertical gap can be
    // checked as well as the horizontal one.
    auto* content = new QWidget();
    auto* columns = new TileColumns(2, 10, content);
    QList<QWidget*> tiles;
    for (int index = 0; index < 3; ++index) {
        tiles.append(new QWidget(content));
        tiles.last()->setMinimumSize(200, 40);
        columns->addWidget(tiles.last());
    }
    // The layout asks for the width of one tile, not of two with a gap, since it can fall back to
    // a single column. Asking for 410 would keep the window from becoming narrow enough to do so.
    EXPECT_EQ(columns->minimumSize().width(), 200);
    ThemedWindow window(content);

    // Exactly the least width for two columns: 200 + 10 + 200 = 410. The second tile then starts
    // at 200 + 10 = 210.
    window.show(410, 300);
    EXPECT_EQ(columns->columnsAt(content->width()), 2);
    EXPECT_EQ(tiles[0]->width(), 200);
    EXPECT_EQ(tiles[1]->geometry().left(), 210);
    EXPECT_EQ(tiles[1]->geometry().top(), tiles[0]->geometry().top());
    EXPECT_EQ(tiles[2]->geometry().top(), tiles[0]->geometry().bottom() + 1 + 10);

    // One pixel less leaves (409 - 10) / 2 = 199.5 for each tile, below the minimum of 200, so the
    // tiles stack and each takes the full 409.
    window.show(409, 300);
    EXPECT_EQ(columns->columnsAt(content->width()), 1);
    for (int index = 0; index < 3; ++index) EXPECT_EQ(tiles[index]->width(), 409) << index;
    EXPECT_EQ(tiles[1]->geometry().top(), tiles[0]->geometry().bottom() + 1 + 10);
    EXPECT_EQ(tiles[2]->geometry().top(), tiles[1]->geometry().bottom() + 1 + 10);
}

// Fixed widths make the wrapping predictable whatever font the labels are drawn in. All four
// buttons with their gaps need 4 * 110 + 3 * 9 = 467 pixels, which fits beside the 150 pixel
// leading element at 800 but not at 260.
TEST(PageToolbar, ActionsSitRightOrWrapBelowTheLeadingElement) {
    QList<QWidget*> actions;
    for (const char* label : {"Экспорт", "Обновить", "Проверить систему", "Умная очистка"}) {
        auto* button = new QPushButton(label);
        button->setFixedWidth(110);
        actions.append(button);
    }
    auto* leading = new QWidget();
    leading->setFixedSize(150, 24);
    auto* toolbar = new PageToolbar(leading, actions);
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    // Takes up the spare height of the window, so the toolbar keeps the height its rows need.
    layout->addStretch(1);
    ThemedWindow window(holder);

    window.show(800, 200);
    // QRect::right() is the last column inside the rectangle, so a button flush with the right
    // edge ends at width - 1.
    EXPECT_EQ(actions.last()->geometry().right(), toolbar->width() - 1);
    EXPECT_EQ(actions.first()->geometry().top(), actions.last()->geometry().top());
    EXPECT_EQ(actions.at(1)->geometry().left() - actions.at(0)->geometry().right() - 1, 9);
    // The first button starts above the lower edge of the leading element, so both share a row.
    EXPECT_LT(actions.first()->geometry().top(), leading->geometry().bottom());

    // At 260 a row holds two buttons, 110 + 9 + 110 = 229, while a third would need 348. The
    // leading element keeps the first row, buttons 0 and 1 take the second and buttons 2 and 3 the
    // third, with 8 pixels between rows.
    window.show(260, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(actions.first()->geometry().left(), 0);
    EXPECT_EQ(actions.first()->geometry().top(), leading->geometry().bottom() + 1 + 8);
    EXPECT_EQ(actions.at(1)->geometry().top(), actions.first()->geometry().top());
    EXPECT_EQ(actions.at(2)->geometry().top(), actions.first()->geometry().bottom() + 1 + 8);
    // The toolbar has to grow with its rows; otherwise the last buttons would be cut off or
    // overlap what follows.
    EXPECT_GE(toolbar->height(), actions.last()->geometry().bottom() + 1);
}

TEST(AppText, LongTextsAreCutToTheirLines) {
    const QString longText = QString("Журнал хранится локально на устройстве ").repeated(6);
    AppText wrapped(longText);
    wrapped.setMaxLines(2);
    wrapped.setOverflow(AppText::Overflow::Ellipsis);
    AppText oneLine(QStringLiteral("Журнал хранится локально"));
    // The height of a text that fits on one line serves as the unit, so the test does not depend
    // on the font.
    const int lineHeight = oneLine.sizeHint().height();
    EXPECT_EQ(wrapped.heightForWidth(120), 2 * lineHeight);
    // Zero lifts the limit, and the same text at the same width then needs more than four lines.
    wrapped.setMaxLines(0);
    EXPECT_GT(wrapped.heightForWidth(120), 4 * lineHeight);
    // A single line may be squeezed down to its ellipsis.
    oneLine.setSingleLine();
    EXPECT_LT(oneLine.minimumSizeHint().width(), oneLine.sizeHint().width() / 4);
    // A single line cannot wrap, so its height no longer depends on its width and layouts need not
    // ask.
    EXPECT_FALSE(oneLine.hasHeightForWidth());
}

// A word wider than its column would be broken inside itself: the text asks for
// its widest word, up to where a line may break (a space, after a hyphen).
TEST(AppText, KeepingWordsWholeAsksForTheWidestWord) {
    // Measures a text on one line with the same class that is being tested. Translation is off
    // here and below, so the measured words are exactly the ones written.
    const auto widthOf = [](const QString& text) {
        AppText alone(text);
        alone.setTranslate(false);
        return alone.sizeHint().width();
    };
    const QString word = QStringLiteral("Anwendungsberechtigungen");
    AppText wrapped(QStringLiteral("Übersicht der ") + word + QStringLiteral(" und Ordner"));
    wrapped.setTranslate(false);
    // By default the text may become narrower than its longest word; the difference from this
    // value shows that the setting has an effect.
    EXPECT_LT(wrapped.minimumSizeHint().width(), widthOf(word) / 4);
    wrapped.setKeepsWordsWhole(true);
    const int least = wrapped.minimumSizeHint().width();
    // The two bounds pin the minimum to the long word alone: not less than the word, give or take
    // a pixel of rounding, and less than the word with "der " before it, which would mean the
    // space was not taken as a place to break.
    EXPECT_GE(least, widthOf(word) - 1);
    EXPECT_LT(least, widthOf(QStringLiteral("der ") + word));
    wrapped.resize(least, wrapped.heightForWidth(least));
    // The minimum has to work in practice too: at that width the word must stand unbroken on a
    // line of its own.
    EXPECT_TRUE(wrapped.shownLines().contains(word)) << wrapped.shownLines().join('|').toStdString();

    AppText compound(QStringLiteral("macOS-Datenträgerprüfung"));
    compound.setTranslate(false);
    compound.setKeepsWordsWhole(true);
    // The part after the hyphen is the widest piece, so it sets the minimum. The upper bound shows
    // that "macOS-" is not counted with it.
    EXPECT_GE(compound.minimumSizeHint().width(), widthOf(QStringLiteral("Datenträgerprüfung")) - 1);
    EXPECT_LT(compound.minimumSizeHint().width(), widthOf(compound.text()) - 10);
}

// The top line of TEXT drawn as a wrapped text with an ellipsis, WIDTH wide.
QImage firstLineOf(const QString& text, int width) {
    AppText shown(text);
    shown.setOverflow(AppText::Overflow::Ellipsis);
    shown.resize(width, shown.heightForWidth(width));
    QImage picture(shown.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the results are compared pixel by pixel, so the
    // picture needs a known ground first.
    picture.fill(Qt::white);
    shown.render(&picture);
    // Measures only the first word, as its single line gives the height to cut from the top of the
    // picture.
    AppText oneLine(text.section(QLatin1Char(' '), 0, 0));
    return picture.copy(0, 0, width, oneLine.sizeHint().height());
}

// The width is exactly that of one word, so the second wraps to the next line. The space at the
// break must not count as overflow: the top line has to match the lone word pixel for pixel,
// without an ellipsis.
TEST(AppText, ALineWrappedAtASpaceIsNotCutWhenItsWordsFit) {
    const QString word = QStringLiteral("Журнал");
    const int width = AppText(word).sizeHint().width();
    EXPECT_EQ(firstLineOf(word + QLatin1Char(' ') + word, width), firstLineOf(word, width));
}

// 1610612736 bytes are 1.5 * 1024 * 1024 * 1024, shown as 1.50 with the unit and decimal mark of
// the language. The size is kept as a number, so changing the language of the scope formats it
// again in the text that is already there.
TEST(AppText, SizesFollowTheLanguageTheyAreShownIn) {
    QWidget window;
    auto* scope = new AppLocaleScope(&window, "Русский");
    auto* text =
        new AppText(ComposedText(QStringLiteral("Освобождено ")).addSize(1610612736), TextStyle(), &window);
    EXPECT_EQ(text->displayedText(), "Освобождено 1,50 ГБ");
    EXPECT_EQ(text->text(), "Освобождено 1,50 ГБ");
    scope->setLanguage("English");
    EXPECT_EQ(text->displayedText(),
              AppLocaleScope::translateForLanguage("English", "Освобождено ") + "1.50 GB");
    scope->setLanguage("Deutsch");
    EXPECT_TRUE(text->displayedText().endsWith("1,50 GB")) << text->displayedText().toStdString();
    // A plain text replaces the composed one.
    text->setText(QStringLiteral("Готово"));
    EXPECT_EQ(text->displayedText(), AppLocaleScope::translateForLanguage("Deutsch", "Готово"));
}

TEST(MessageBar, AComposedMessageFollowsTheLanguageAndANewOneReplacesIt) {
    QWidget window;
    auto* scope = new AppLocaleScope(&window, "English");
    window.resize(800, 600);
    window.show();
    const QString piece = QStringLiteral("Путь добавлен в исключения очистки.");
    MessageBar::show(&window, ComposedText(piece).addValue(QStringLiteral(" /tmp/Профиль сохранён.")));
    // A bar may be deleted once it is replaced or closed, so it is held by a QPointer, which turns
    // null then instead of dangling.
    QPointer<MessageBar> first = MessageBar::shownOver(&window);
    ASSERT_NE(first, nullptr);
    // The value stays as it is, even where it looks like an interface text.
    EXPECT_EQ(first->text(),
              AppLocaleScope::translateForLanguage("English", piece) + " /tmp/Профиль сохранён.");
    // The bar ends 24 pixels above the lower edge of the window, at 576 of 600, and is 560 wide.
    // The size given to the window above is what these numbers rest on.
    EXPECT_EQ(first->geometry().bottom() + 1, 600 - 24);
    EXPECT_EQ(first->width(), 560);
    scope->setLanguage("Deutsch");
    EXPECT_EQ(first->text(),
              AppLocaleScope::translateForLanguage("Deutsch", piece) + " /tmp/Профиль сохранён.");

    MessageBar::show(&window, QStringLiteral("Ready"), MessageBar::Kind::Failure);
    const MessageBar* second = MessageBar::shownOver(&window);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "Ready");
    EXPECT_EQ(second->background(), QColor(0xB3, 0x3A, 0x3A));
    // Either state is fine, as the old bar may be hidden first and deleted only when the event
    // loop next runs.
    EXPECT_TRUE(first.isNull() || first->isHidden());
}

// A warning that must not pass unseen stays until the person closes it; newer
// messages hide it only while they stand.
TEST(MessageBar, AWarningThatStaysUntilClosedComesBackAfterNewerMessages) {
    // Four bars' worth of order matters here: the first warning is hidden by a brief message, that
    // one is replaced by a second warning, and closing the second brings the first back. Closing
    // the first leaves the window without a message.
    QWidget window;
    new AppLocaleScope(&window, "English");
    window.resize(800, 600);
    window.show();
    MessageBar::show(&window, QStringLiteral("Settings were reset"), MessageBar::Kind::Warning,
                     MessageBar::Stay::UntilClosed);
    QPointer<MessageBar> warning = MessageBar::shownOver(&window);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->stay(), MessageBar::Stay::UntilClosed);
    EXPECT_EQ(warning->duration(), std::nullopt) << "no time limit";
    auto* close = warning->findChild<QToolButton*>(QStringLiteral("messageBarClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), AppLocaleScope::translateForLanguage("English", QStringLiteral("Закрыть")));
    EXPECT_TRUE(isWhole(close));

    MessageBar::show(&window, QStringLiteral("Profile saved"));
    QPointer<MessageBar> brief = MessageBar::shownOver(&window);
    EXPECT_EQ(brief->text(), "Profile saved");
    EXPECT_EQ(brief->duration(), MessageBar::kDuration);
    // Tests for existence before asking whether it is hidden: the warning must still be alive, or
    // it could not return later.
    EXPECT_TRUE(warning && warning->isHidden());
    MessageBar::show(&window, QStringLiteral("Journal is a link"), MessageBar::Kind::Warning,
                     MessageBar::Stay::UntilClosed);
    QPointer<MessageBar> second = MessageBar::shownOver(&window);
    EXPECT_EQ(second->text(), "Journal is a link");
    // Unlike the warning, the brief message is really destroyed, which takes a run of the event
    // loop.
    EXPECT_TRUE(runEventLoopUntil([&brief] { return brief.isNull(); })) << "a brief message is replaced";

    second->findChild<QToolButton*>(QStringLiteral("messageBarClose"))->click();
    EXPECT_TRUE(runEventLoopUntil([&second] { return second.isNull(); }));
    ASSERT_EQ(MessageBar::shownOver(&window), warning.data()) << "the older warning comes back";
    EXPECT_EQ(warning->geometry().bottom() + 1, 600 - 24);
    warning->findChild<QToolButton*>(QStringLiteral("messageBarClose"))->click();
    EXPECT_TRUE(runEventLoopUntil([&warning] { return warning.isNull(); }));
    EXPECT_EQ(MessageBar::shownOver(&window), nullptr);
}

// The action under a list stays in sight and within reach of the pointer.
TEST(MessageBar, StandsAboveAButtonItWouldCover) {
    QWidget window;
    new AppLocaleScope(&window, "English");
    auto* button = new QPushButton(QStringLiteral("Move to Trash"), &window);
    // The button covers rows 540 to 579, and a bar in its usual place ends at row 575, so the two
    // would collide.
    button->setGeometry(500, 540, 200, 40);
    window.resize(800, 600);
    window.show();
    MessageBar::show(&window, QStringLiteral("Moved"));
    const MessageBar* bar = MessageBar::shownOver(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->geometry().intersects(button->geometry()));
    // Moving out of the way must not take the bar far: it still ends within 40 pixels of the
    // button's top edge.
    EXPECT_GE(bar->geometry().bottom(), 500);

    // With the button gone the message takes its usual place.
    button->hide();
    MessageBar::show(&window, QStringLiteral("Moved again"));
    EXPECT_EQ(MessageBar::shownOver(&window)->geometry().bottom() + 1, 600 - 24);
}

// Every kind of message reads at 4.5:1 on its fill, as drawn.
TEST(MessageBar, EveryKindOfMessageIsReadableOnItsFill) {
    using Kind = MessageBar::Kind;
    // Each kind gets a window of its own, so the bar found is the one just shown. The contrast is
    // taken from the grabbed pixels, not from the colours the bar claims to use.
    for (const Kind kind : {Kind::Plain, Kind::Success, Kind::Failure, Kind::Warning, Kind::Caution}) {
        QWidget window;
        window.resize(800, 600);
        window.show();
        MessageBar::show(&window, QStringLiteral("Changed: 1. Failed: 1."), kind);
        MessageBar* bar = MessageBar::shownOver(&window);
        ASSERT_NE(bar, nullptr);
        const QImage image = bar->grab().toImage();
        EXPECT_GE(strongestContrast(image, image.rect(), bar->background()), 4.5) << static_cast<int>(kind);
    }
}

// The readable variant of a status colour reads at 4.5:1 on the theme's
// window, its cards and the colour's own tint, follows a theme switch and
// leaves a colour that already reads as it is.
TEST(AppTheme, StatusColoursHaveAReadableVariantInBothThemes) {
    const QColor statusColours[] = {QColor(0xEF, 0x44, 0x44), QColor(0xF5, 0x9E, 0x0B),
                                    QColor(0x14, 0xB8, 0xA6), QColor(0x2F, 0x9C, 0xFF),
                                    QColor(0x8B, 0x5C, 0xF6), QColor(0x14, 0xB8, 0xF1),
                                    QColor(0x22, 0xC7, 0x79), MessageBar::kFailureColour};
    for (const bool dark : {true, false}) {
        const AppTheme theme = AppTheme::forMode(dark);
        for (const QColor& colour : statusColours) {
            const QColor shown = theme.readable(colour);
            // The third ground is the card colour mixed with 0.14 of the status colour, the
            // hardest case for a text in that same colour, since the tint moves the ground towards
            // it.
            for (const QColor& ground :
                 {theme.window, theme.surface, blendColours(theme.surface, colour, 0.14)})
                EXPECT_GE(contrastBetween(shown, ground), 4.5) << dark << " " << colour.name().toStdString();
        }
    }
    const QColor cyan(0x14, 0xB8, 0xF1);
    // Cyan reads on the dark theme and comes back unchanged, but needs another shade on the light
    // one. That makes it fit to show that a TextStyle picks the variant from the palette it is
    // given; the last check makes sure the two shades do differ.
    EXPECT_EQ(AppTheme::dark().readable(cyan), cyan);
    TextStyle style;
    style.colour = cyan;
    style.readableOnTheme = true;
    EXPECT_EQ(style.colourIn(AppTheme::dark().palette()), cyan);
    EXPECT_EQ(style.colourIn(AppTheme::light().palette()), AppTheme::light().readable(cyan));
    EXPECT_NE(AppTheme::light().readable(cyan), cyan);
}

// A pill's text is drawn in a colour that reads at 4.5:1 on its tint as drawn,
// in both themes, the bright amber and green of the statuses included (the
// glyphs' smoothed edges keep any single pixel a little below that).
TEST(StatusPill, ItsTextReadsOnItsTintInBothThemes) {
    for (const bool dark : {true, false}) {
        for (const QColor& colour : {QColor(0xF5, 0x9E, 0x0B), QColor(0x22, 0xC7, 0x79)}) {
            QWidget card;
            card.setPalette(AppTheme::forMode(dark).palette());
            // Gives the pill the ground it has on a card. The margin of 4 pixels keeps it clear of
            // the card's edges.
            card.setAutoFillBackground(true);
            card.setBackgroundRole(QPalette::Base);
            auto* pill = new StatusPill(QStringLiteral("Предпросмотр"), colour, QStringLiteral("visibility"),
                                        false, &card);
            card.resize(pill->sizeHint() + QSize(8, 8));
            pill->move(4, 4);
            card.show();
            // Grabs the card's area under the pill rather than the pill alone, so a translucent
            // tint is seen mixed with the card.
            const QImage image = card.grab(pill->geometry()).toImage();
            // Taken near the right edge at half height, where there is fill but no text.
            const QColor tint = image.pixelColor(image.width() - 3, image.height() / 2);
            const QColor text = pill->findChild<AppText*>()->textStyle().colourIn(pill->palette());
            EXPECT_GE(contrastBetween(text, tint), 4.5) << dark << ' ' << colour.name().toStdString();
            EXPECT_GE(strongestContrast(image, image.rect(), tint), 4.0) << "as drawn";
        }
    }
}

// A divider made before it is put into its window (as pages build their parts)
// takes the divider colour of the window's theme, and follows a switch.
TEST(Divider, TakesTheThemeOfTheWindowItIsPutInto) {
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        auto* divider = new Divider(nullptr, orientation);
        // Settles the divider's style while it has no parent. A colour fixed at this moment would
        // be that of the default palette, and the checks below would catch it.
        divider->ensurePolished();
        QWidget window;
        window.setPalette(AppTheme::dark().palette());
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(divider);
        window.resize(40, 40);
        // Goes to the light theme and back, so a colour that is taken over only once fails in the
        // second or third round.
        for (const bool dark : {true, false, true}) {
            window.setPalette(AppTheme::forMode(dark).palette());
            const QImage image = divider->grab().toImage();
            // The line is one pixel thick across its direction, whatever room the 40 pixel window
            // offers.
            EXPECT_EQ(orientation == Qt::Horizontal ? image.height() : image.width(), 1);
            EXPECT_EQ(image.pixelColor(0, 0), AppTheme::forMode(dark).divider) << orientation << dark;
        }
    }
}

// The effect exists only while the reveal plays and is removed at the end, so the content is then
// painted directly. Hiding and showing again does not restart it.
TEST(ZReveal, PlaysOnceWhenFirstShown) {
    auto* reveal = new ZReveal(new QWidget());
    ThemedWindow window(reveal);
    EXPECT_FALSE(reveal->hasPlayed());
    window.show(200, 100);
    EXPECT_TRUE(reveal->isPlaying());
    EXPECT_NE(reveal->graphicsEffect(), nullptr);
    // The animation has to end within the one second that waitFor() allows.
    ASSERT_TRUE(waitFor([reveal] { return !reveal->isPlaying(); }));
    EXPECT_EQ(reveal->graphicsEffect(), nullptr);
    reveal->hide();
    reveal->show();
    EXPECT_FALSE(reveal->isPlaying());
}

// A switch locked on (disabled) still shows the theme's on colour, faded,
// rather than the grey of a disabled control.
TEST(ToggleSwitch, ALockedSwitchThatIsOnKeepsItsOnColour) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ToggleSwitch toggle;
        toggle.setPalette(AppTheme::forMode(dark).palette());
        toggle.setAutoFillBackground(true);
        toggle.setOn(true);
        toggle.setEnabled(false);
        // grab() renders the switch without a window on screen; the filled background set above
        // gives the faded track a ground from the theme.
        const QImage image = toggle.grab().toImage();
        // Left of the knob, inside the track.
        const QColor track = image.pixelColor(8, image.height() / 2);
        const QColor primary = AppTheme::forMode(dark).primary;
        // Fading mixes the track with the ground, which changes its lightness most, so hue and
        // saturation are compared instead of the exact colour. The tolerance of 0.03 is about 11
        // degrees of the colour circle, and a saturation above 0.5 rules out grey.
        EXPECT_NEAR(track.hslHueF(), primary.hslHueF(), 0.03) << track.name().toStdString();
        EXPECT_GT(track.hslSaturationF(), 0.5) << track.name().toStdString();
    }
}

}  // namespace

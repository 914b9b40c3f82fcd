/*
 * Four cards are built once in the constructor and then refilled by render() from the session's
 * state. Input goes the other way: a click on a row, a tick or the exclude button calls the
 * session, and the cards follow with the next render(). The constructor adds none of the cards to
 * the layout, so arrange() has to run before they have a place. render() takes the list of
 * detected browsers once and derives the selected browser's items from it, and both the found list
 * and the details card pick their object from those items with the same clamped index, so the
 * highlight and the details agree.
 */
#include "ui/pages/browsers/browser_file_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/browsers/browser_session.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/card_arrangement.h"
#include "ui/components/detail_line.h"
#include "ui/components/empty_state.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/browsers/browser_found_list.h"
#include "ui/pages/browsers/browser_list_row.h"
#include "ui/pages/browsers/browser_logo.h"
#include "ui/pages/browsers/browser_progress_view.h"

namespace {

constexpr int kFileViewSpacing = 16;
constexpr int kFileViewBrowsersWidth = 220;
constexpr int kFileViewCategoriesWidth = 200;
constexpr int kFileViewDetailsWidth = 205;
constexpr int kFileViewNarrowBrowsersHeight = 300;
constexpr int kFileViewNarrowCategoriesHeight = 230;
constexpr int kFileViewNarrowFoundHeight = 430;
constexpr int kFileViewNarrowDetailsHeight = 340;
constexpr int kFileViewLogoSize = 23;

// The values are page indexes of foundBody_, so their order has to follow the addWidget() calls in
// buildFoundCard(): progress 0, list 1, empty state 2.
enum FoundBodyPage { FoundProgressPage, FoundListPage, FoundEmptyPage };
// Page indexes of detailsBody_, in the order buildDetailsCard() adds them: the item 0, the empty
// state 1.
enum DetailsBodyPage { DetailsItemPage, DetailsEmptyPage };

// The opening bracket belongs to the fixed text, while the number and the closing bracket are
// added as a value: a count of 3 reads "Браузеры (3)".
ComposedText browsersTitle(qsizetype count) {
    ComposedText text(QStringLiteral("Браузеры ("));
    text.addValue(QString::number(count) + QLatin1Char(')'));
    return text;
}

// The items of the selected browser; none without a browser.
QList<DryRunItem> selectedItems(const BrowserPageState& state, const QList<DetectedBrowser>& browsers) {
    // An empty list has no valid index for at(), so it has to be dealt with before the lookup.
    if (browsers.isEmpty()) return {};
    // The stored selection may date from a longer list, so it is clamped to the current size
    // before at(), which needs an index in range.
    return browsers.at(clampedIndex(state.selectedBrowser, browsers.size())).items;
}

}  // namespace

// One row of the browsers card: the logo on a tinted circle, the name and the
// size of its data; highlighted when selected.
class BrowserRow : public BrowserListRow {
  public:
    // Fills the row that the base class has laid out; the size and the highlight stay unset until
    // showData().
    BrowserRow(const BrowserSpec& browser, QWidget* parent)
        : BrowserListRow({8, 7, 8, 7}, parent), tint_(QColor::fromRgba(browser.tint)) {
        setObjectName(QStringLiteral("browserRow:") + browser.name);
        roundel_ = new QWidget(this);
        // 23 + 11 makes a square of 34 pixels, which leaves a tinted ring around the logo. Equal
        // sides matter: paintEvent() draws an ellipse into this widget's geometry, and only a
        // square makes it a circle.
        roundel_->setFixedSize(kFileViewLogoSize + 11, kFileViewLogoSize + 11);
        auto* roundelLayout = new QHBoxLayout(roundel_);
        roundelLayout->setContentsMargins(0, 0, 0, 0);
        roundelLayout->addWidget(new BrowserLogo(browser, kFileViewLogoSize, roundel_), 0, Qt::AlignCenter);
        // The base class has already added the texts to the row; index 0 puts the logo before
        // them.
        row()->insertWidget(0, roundel_);
        // A browser's name is shown as it is in every language, so translation is turned off
        // before the text is set.
        name()->setTranslate(false);
        name()->setText(browser.name);
    }

    void showData(qint64 totalBytes, bool selected) {
        // totalBytes_ is empty until the first call, and an empty optional differs from any
        // number, so even a size of 0 sets the line the first time. Later calls with the same size
        // leave the text alone.
        if (totalBytes_ != totalBytes) {
            totalBytes_ = totalBytes;
            line()->setText(ComposedText::size(totalBytes));
        }
        // This also makes the row visible again after the hide() of buildBrowsersCard() or
        // renderBrowsers().
        showSelected(selected);
    }

  protected:
    // The base class paints the highlight first, so the circle lies over it. The logo is a child
    // widget and is painted after its parent, so it ends up on top of both.
    void paintEvent(QPaintEvent* event) override {
        BrowserListRow::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(tint_, 0.12));
        // The roundel is a direct child of the row, so its geometry is already in the row's
        // coordinates.
        painter.drawEllipse(roundel_->geometry());
    }

  private:
    QWidget* roundel_;
    QColor tint_;
    std::optional<qint64> totalBytes_;
};

// Builds the cards but leaves the layout empty; they are only placed by the first arrange().
BrowserFileView::BrowserFileView(BrowserSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("browserFileView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browsersCard_ = buildBrowsersCard();
    categoriesCard_ = buildCategoriesCard();
    foundCard_ = buildFoundCard();
    detailsCard_ = buildDetailsCard();
}

void BrowserFileView::arrange(bool wide) {
    // wideBody_ is empty at first, so the first call goes through for either value. After that
    // only a change of WIDE moves the cards, which lets the page call this on each resize and each
    // render.
    if (wideBody_ == wide) return;
    wideBody_ = wide;
    // The previous body goes in and the new one is kept for the next change. The cast holds
    // because the constructor gives this widget a QVBoxLayout. The found card passes 0 where the
    // other three name a width.
    body_ = arrangeCards(this, static_cast<QBoxLayout*>(layout()), body_,
                         {{browsersCard_, kFileViewBrowsersWidth, kFileViewNarrowBrowsersHeight},
                          {categoriesCard_, kFileViewCategoriesWidth, kFileViewNarrowCategoriesHeight},
                          {foundCard_, 0, kFileViewNarrowFoundHeight},
                          {detailsCard_, kFileViewDetailsWidth, kFileViewNarrowDetailsHeight}},
                         wide, kFileViewSpacing);
}

// --- Building ---------------------------------------------------------------

ZCard* BrowserFileView::buildBrowsersCard() {
    auto* content = new QWidget();
    auto* rows = columnLayout(content, 2);
    for (const BrowserSpec& spec : browserSpecs()) {
        auto* row = new BrowserRow(spec, content);
        // Rows start hidden, as no browser is known to have data yet; renderBrowsers() shows those
        // that do.
        row->hide();
        browserRows_.append(row);
        rows->addWidget(row);
    }
    rows->addStretch(1);
    auto* card = new ZCard(transparentScroll(content));
    card->setIcon(QStringLiteral("public"));
    card->setObjectName(QStringLiteral("browsersCard"));
    return card;
}

ZCard* BrowserFileView::buildCategoriesCard() {
    auto* content = new QWidget();
    auto* categories = columnLayout(content, 4);
    const QList<BrowserCategory>& table = browserCategories();
    for (int index = 0; index < table.size(); ++index) {
        auto* row = rowLayout(nullptr, 10);
        auto* box = new TickBox(content);
        box->setObjectName(QStringLiteral("tick:") + table.at(index).rule);
        // One number serves as the index of the category in the table, of its box in tickBoxes_
        // and of its tick in the session. render() reads the tick back by the same index, so the
        // boxes must be appended in table order.
        connect(box, &TickBox::toggledByUser, this,
                [this, index](bool ticked) { session_.setTick(index, ticked); });
        tickBoxes_.append(box);
        row->addWidget(box);
        row->addWidget(new AppText(table.at(index).label, TextStyle{.fontSize = 13}, content), 1);
        categories->addLayout(row);
        categories->addSpacing(6);
    }
    categories->addStretch(1);
    auto* card = new ZCard(content);
    card->setObjectName(QStringLiteral("categoriesCard"));
    card->setTitle(QStringLiteral("Данные для очистки"));
    // The card is narrow: a long title takes a second line rather than losing its end.
    card->setTitleLines(2);
    card->setPadding(14);
    return card;
}

ZCard* BrowserFileView::buildFoundCard() {
    auto* content = new QWidget();
    auto* found = columnLayout(content, 0);
    // The shares 2 and 3 and the fixed size width are repeated by FoundColumns in
    // browser_found_list.cpp, which paints the rows. A change on one side alone would leave the
    // headings out of line with the cells.
    found->addWidget(
        new TableHeader({{QStringLiteral("Объект"), 2},
                         {QStringLiteral("Путь"), 3},
                         {QStringLiteral("Размер"), 1, browser_found_list::kSizeWidth, Qt::AlignRight}},
                        nullptr, content));
    foundBody_ = new QStackedWidget(content);
    progress_ = new BrowserProgressView();
    foundBody_->addWidget(progress_);
    foundList_ = browser_found_list::create(foundBody_);
    foundList_->setObjectName(QStringLiteral("foundList"));
    // The row number can go to the session as it is, because the records are made one per item in
    // the items' order.
    connect(foundList_, &RecordList::rowClicked, this, [this](int row) { session_.selectObject(row); });
    foundBody_->addWidget(foundList_);
    foundBody_->addWidget(
        new EmptyState(QStringLiteral("travel_explore"), QStringLiteral("Данные браузеров не найдены")));
    found->addWidget(foundBody_, 1);
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Найденные данные"));
    card->setIcon(QStringLiteral("folder_open"));
    foundCount_ = new AppText(QString(), muted(11));
    // renderFound() sets a text that is already composed in the shown language, so it must not be
    // translated again.
    foundCount_->setTranslate(false);
    foundCount_->setObjectName(QStringLiteral("foundCount"));
    card->setTrailing(foundCount_);
    return card;
}

ZCard* BrowserFileView::buildDetailsCard() {
    auto* content = new QWidget();
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    // The stack has to exist before buildDetailsItem() is called, which uses it as the parent of
    // its page.
    detailsBody_ = new QStackedWidget(content);
    detailsBody_->addWidget(buildDetailsItem());
    detailsBody_->addWidget(new EmptyState(QStringLiteral("touch_app"), QStringLiteral("Выберите объект")));
    outer->addWidget(detailsBody_, 1);
    outer->addWidget(new AppText(QStringLiteral("Пароли и автозаполнение не сканируются и не удаляются. Кэш, "
                                                "cookie, история и сеансы выбираются раздельно."),
                                 muted(10), content));
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Выбранный объект"));
    card->setTitleLines(2);
    card->setPadding(14);
    return card;
}

QWidget* BrowserFileView::buildDetailsItem() {
    auto* itemPage = new QWidget(detailsBody_);
    auto* item = columnLayout(itemPage, 8);
    detailCategory_ = new AppText(QString(), semibold(14), itemPage);
    detailCategory_->setObjectName(QStringLiteral("detailCategory"));
    item->addWidget(detailCategory_);
    detailPath_ = new AppText(QString(), muted(11), itemPage);
    detailPath_->setObjectName(QStringLiteral("detailPath"));
    detailPath_->setTranslate(false);
    // A long path takes up to four lines and then ends in an ellipsis.
    detailPath_->setMaxLines(4);
    detailPath_->setOverflow(AppText::Overflow::Ellipsis);
    item->addWidget(detailPath_);
    detailSize_ = new DetailLine(QStringLiteral("Размер"), QString(), itemPage);
    detailRisk_ = new DetailLine(QStringLiteral("Риск"), QString(), itemPage);
    item->addWidget(detailSize_);
    item->addWidget(detailRisk_);
    // The card is narrow: the label takes more lines rather than losing its end.
    auto* exclude = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("shield"),
                                     QStringLiteral("Добавить в исключения"), itemPage);
    exclude->setObjectName(QStringLiteral("excludeButton"));
    exclude->setLabelWraps();
    // The path is read from the member at the time of the click, so one connection serves
    // whichever item renderDetails() showed last. It is the item's full path, not the display form
    // in the label.
    connect(exclude, &QAbstractButton::clicked, this, [this] { session_.excludePath(detailItemPath_); });
    item->addWidget(exclude);
    item->addStretch(1);
    return itemPage;
}

// --- Rendering --------------------------------------------------------------

void BrowserFileView::render() {
    const BrowserPageState& state = session_.state();
    const QList<DetectedBrowser> browsers = state.detectedBrowsers();
    renderBrowsers(browsers);
    for (qsizetype index = 0; index < tickBoxes_.size(); ++index) {
        // value() gives false for an index without a stored tick, so such a category is shown
        // unticked instead of failing.
        tickBoxes_.at(index)->setCheckState(state.ticks.value(index) ? Qt::Checked : Qt::Unchecked);
    }
    const QList<DryRunItem> items = selectedItems(state, browsers);
    renderFound(items);
    renderDetails(items);
}

// Goes through the known browsers and looks each one up by name among the detected ones, so the
// rows keep the order of browserSpecs() whatever the order of the detected list.
void BrowserFileView::renderBrowsers(const QList<DetectedBrowser>& browsers) {
    browsersCard_->setTitle(browsersTitle(browsers.size()).shownIn(browsersCard_), false);
    // Without browsers this index stands for nothing, but then each row is hidden below and it
    // goes unused.
    const int selected = clampedIndex(session_.state().selectedBrowser, browsers.size());
    const QList<BrowserSpec>& specs = browserSpecs();
    for (qsizetype spec = 0; spec < specs.size(); ++spec) {
        const auto found = std::find_if(
            browsers.begin(), browsers.end(),
            [&](const DetectedBrowser& browser) { return browser.spec.name == specs.at(spec).name; });
        BrowserRow* row = browserRows_.at(spec);
        if (found == browsers.end()) {
            row->hide();
            continue;
        }
        // The session counts positions in the detected list, not among the rows: with rows A, B
        // and C and only B and C detected in that order, B is 0 and C is 1.
        const int index = int(found - browsers.begin());
        // Set again on each render, since a row's position shifts when a browser before it appears
        // or drops out.
        row->setOnClick([this, index] { session_.selectBrowser(index); });
        row->showData(found->totalBytes, index == selected);
    }
}

void BrowserFileView::renderFound(const QList<DryRunItem>& items) {
    // The count is set ahead of the early returns, so it also follows the state during a run and
    // for an empty list.
    foundCount_->setText(
        ComposedText(SentenceTemplate::counted(QStringLiteral("{count} объектов"),
                                               QStringLiteral("{count} объект"), items.size()))
            .shownIn(foundCount_));
    // A run in progress comes before the empty state, so a scan that has found nothing yet shows
    // its progress and not "nothing found". The list keeps its old records meanwhile.
    if (session_.state().busy) {
        progress_->showState(session_.state());
        foundBody_->setCurrentIndex(FoundProgressPage);
        return;
    }
    if (items.isEmpty()) {
        foundBody_->setCurrentIndex(FoundEmptyPage);
        return;
    }
    // The records go in before the selected row, whose index refers to the new list; the page is
    // switched last, when the list is complete.
    foundList_->setRecords(browser_found_list::records(items, foundList_));
    foundList_->setSelectedRow(clampedIndex(session_.state().selectedObject, items.size()));
    foundBody_->setCurrentIndex(FoundListPage);
}

void BrowserFileView::renderDetails(const QList<DryRunItem>& items) {
    // The exclude button sits on the item page, so with the empty page up the path kept from an
    // earlier item is out of reach.
    if (items.isEmpty()) {
        detailsBody_->setCurrentIndex(DetailsEmptyPage);
        return;
    }
    const DryRunItem& item = items.at(clampedIndex(session_.state().selectedObject, items.size()));
    // Kept in full for the exclude button, as the label below only holds the display form.
    detailItemPath_ = item.path;
    detailCategory_->setText(item.category);
    detailPath_->setText(displayPath(item.path));
    detailSize_->setValue(ComposedText::size(item.sizeBytes, ByteStyle::Answer).shownIn(detailSize_), false);
    detailRisk_->setValue(localizedRisk(item.risk));
    detailsBody_->setCurrentIndex(DetailsItemPage);
}

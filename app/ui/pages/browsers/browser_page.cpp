#include "ui/pages/browsers/browser_page.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "bridge/bridge_clients.h"
#include "bridge/coded_error.h"
#include "domain/browsers/browser_background_scanner.h"
#include "domain/browsers/browser_category_cleanup.h"
#include "domain/settings/exclusion_service.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/card_arrangement.h"
#include "ui/components/detail_line.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icons.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/progress_ring.h"
#include "ui/components/prompt_presenter.h"
#include "ui/components/source_badge.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/browsers/browser_domain_view.h"
#include "ui/pages/browsers/browser_found_list.h"
#include "ui/pages/browsers/browser_logo.h"
#include "ui/pages/browsers/browser_prompts.h"

namespace {

constexpr int kBrowserPageSpacing = 16;
constexpr int kBrowsersWidth = 220;
constexpr int kCategoriesWidth = 200;
constexpr int kDetailsWidth = 205;
constexpr int kNarrowBrowsersHeight = 300;
constexpr int kNarrowCategoriesHeight = 230;
constexpr int kNarrowFoundHeight = 430;
constexpr int kNarrowDetailsHeight = 340;
constexpr int kLogoSize = 23;

enum FoundBodyPage { FoundProgressPage, FoundListPage, FoundEmptyPage };
enum DetailsBodyPage { DetailsItemPage, DetailsEmptyPage };

// The user's message of an error that ended an action.
QString browserErrorText(const std::exception& error) {
    if (const auto* coded = dynamic_cast<const CodedError*>(&error)) return coded->message();
    return QString::fromUtf8(error.what());
}

ComposedText countedTitle(const QString& title, qsizetype count) {
    ComposedText text(title);
    text.addValue(QString::number(count) + QLatin1Char(')'));
    return text;
}

// A ZCard title that follows language changes.
void setComposedTitle(ZCard* card, const ComposedText& title) { card->setTitle(title.shownIn(card), false); }

// One row of the browsers card: the logo on a tinted circle, the name and the
// size of its data; highlighted when selected.
class BrowserRow : public QWidget {
  public:
    BrowserRow(const DetectedBrowser& browser, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), onClick_(std::move(onClick)) {
        setObjectName(QStringLiteral("browserRow:") + browser.spec.name);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 7, 8, 7);
        row->setSpacing(10);
        auto* roundel = new QWidget(this);
        roundel->setFixedSize(kLogoSize + 11, kLogoSize + 11);
        auto* roundelLayout = new QHBoxLayout(roundel);
        roundelLayout->setContentsMargins(0, 0, 0, 0);
        roundelLayout->addWidget(new BrowserLogo(browser.spec, kLogoSize, roundel), 0, Qt::AlignCenter);
        tint_ = QColor::fromRgba(browser.spec.tint);
        roundel_ = roundel;
        row->addWidget(roundel);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        TextStyle nameStyle;
        nameStyle.fontSize = 13;
        nameStyle.weight = QFont::Medium;
        auto* name = new AppText(browser.spec.name, nameStyle, this);
        name->setTranslate(false);
        name->setSingleLine();
        texts->addWidget(name);
        auto* size = new AppText(ComposedText::size(browser.totalBytes), muted(11), this);
        size->setSingleLine();
        texts->addWidget(size);
        row->addLayout(texts, 1);
    }

    void setSelected(bool selected) {
        selected_ = selected;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(AppTheme::of(this).primary, 0.14));
            painter.drawRoundedRect(rect(), 8, 8);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(tint_, 0.12));
        painter.drawEllipse(roundel_->geometry());
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
    }

  private:
    std::function<void()> onClick_;
    QWidget* roundel_;
    QColor tint_;
    bool selected_ = false;
};

}  // namespace

BrowserPage::BrowserPage(const BridgeClients& clients, BrowserBackgroundScanner& scanner,
                         const ExclusionService& exclusions, bool deletePermanently,
                         const PromptPresenter& prompts, QWidget* parent)
    : QWidget(parent),
      clients_(clients),
      scanner_(scanner),
      exclusions_(exclusions),
      deletePermanently_(deletePermanently),
      prompts_(prompts),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("browserPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kBrowserPageSpacing);
    buildToolbar();
    buildFileCards();
    views_ = new QStackedWidget(this);
    fileView_ = new QWidget(views_);
    auto* fileLayout = new QVBoxLayout(fileView_);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    views_->addWidget(fileView_);
    domainView_ = new BrowserDomainView(*this, views_);
    views_->addWidget(domainView_);
    layout_->addWidget(views_, 1);
    bindTranslation(this, [this] { render(); });
    render();
}

void BrowserPage::start() { scan(false); }

void BrowserPage::showState(BrowserPageState state) {
    state_ = std::move(state);
    render();
}

// --- Actions ----------------------------------------------------------------

QCoro::Task<> BrowserPage::scan(bool force) {
    const QPointer<BrowserPage> alive(this);
    state_.busy = true;
    state_.cleaning = false;
    render();
    try {
        QCoro::Task<BrowserBackgroundScanResult> scanning = scanner_.start(force);
        const BrowserBackgroundScanResult result = co_await std::move(scanning);
        if (!alive) co_return;
        state_.plansByRule = result.mergedPlans;
        state_.pagesByRule = result.pages;
        state_.inventory = result.inventory;
        state_.excludedSiteKeys = result.excludedSiteKeys;
        state_.busy = false;
        state_.selectedBrowser = 0;
        state_.selectedObject = 0;
        render();
    } catch (const std::exception& error) {
        // The earlier result stays; the page must not stay locked.
        if (!alive) co_return;
        state_.busy = false;
        render();
        MessageBar::show(this, ComposedText(browserErrorText(error)), MessageBar::Kind::Failure);
    }
}

QCoro::Task<std::optional<BrowserCloseSession>> BrowserPage::requestBrowserClose() {
    const QPointer<BrowserPage> alive(this);
    try {
        co_return co_await BrowserCloseSession::begin(clients_, prompts_, alive.data());
    } catch (const CodedError& error) {
        if (alive) MessageBar::show(this, ComposedText(error.message()), MessageBar::Kind::Failure);
        co_return std::nullopt;
    }
}

QCoro::Task<> BrowserPage::restoreBrowsers(const BrowserCloseSession& session) {
    const QPointer<BrowserPage> alive(this);
    if (isViewShown(alive)) {
        co_await session.restoreWithFeedback(alive.data());
    } else {
        co_await session.restoreSilently();
    }
}

QCoro::Task<> BrowserPage::cleanSelected() {
    const QList<CleanupPlanResult> plans = state_.selectedPlans();
    if (plans.isEmpty() || state_.busy) co_return;
    const QPointer<BrowserPage> alive(this);
    const PromptRequest confirmation = browser_prompts::categoryConfirmation(plans, deletePermanently_);
    try {
        const bool confirmed = co_await prompts_.ask(this, confirmation);
        if (!confirmed || !isViewShown(alive)) co_return;
        std::optional<BrowserCloseSession> session = co_await requestBrowserClose();
        if (!session) co_return;
        if (!isViewShown(alive)) {
            // Browsers it closed must not stay closed because the page went away.
            co_await session->restoreSilently();
            co_return;
        }
        co_await runCategoryCleanup(plans, *session);
    } catch (const std::exception& error) {
        if (!alive) co_return;
        state_.busy = false;
        state_.cleaning = false;
        render();
        MessageBar::show(this, ComposedText(browserErrorText(error)), MessageBar::Kind::Failure);
    }
}

QCoro::Task<> BrowserPage::runCategoryCleanup(QList<CleanupPlanResult> plans, BrowserCloseSession session) {
    const QPointer<BrowserPage> alive(this);
    QStringList rules;
    qint64 totalItems = 0;
    for (const CleanupPlanResult& plan : plans) {
        rules.append(plan.ruleId);
        totalItems += plan.items.size();
    }
    const BrowserCategoryCleanup cleanup(rules, state_.pagesByRule, state_.plansByRule);
    state_.busy = true;
    state_.cleaning = true;
    state_.progressText = {QStringLiteral("Подготовка очистки"), {}, {}};
    state_.pagesDone = 0;
    state_.totalPages = cleanup.pageCount();
    state_.processedItems = 0;
    state_.totalItems = totalItems;
    state_.movedBytes = 0;
    render();

    BrowserCategoryCleanup::Observer observer{[this, alive](const SentenceTemplate& headline) {
                                                  if (!alive) return;
                                                  state_.progressText = headline;
                                                  renderProgress();
                                              },
                                              [this, alive](const BrowserCleanupTally& tally) {
                                                  if (!alive) return;
                                                  state_.pagesDone = tally.pagesDone;
                                                  state_.processedItems = tally.processed;
                                                  state_.movedBytes = tally.movedBytes;
                                                  renderProgress();
                                              }};
    std::optional<BrowserCleanupTally> tally;
    std::optional<QString> refusal;
    std::exception_ptr unexpected;
    try {
        QCoro::Task<BrowserCleanupTally> running = cleanup.run(clients_.plans, deletePermanently_, observer);
        tally = co_await std::move(running);
    } catch (const CodedError& error) {
        refusal = error.message();
    } catch (const std::exception&) {
        unexpected = std::current_exception();
    }
    if (alive) {
        co_await restoreBrowsers(session);
    } else {
        co_await session.restoreSilently();
    }
    if (unexpected) std::rethrow_exception(unexpected);
    if (!alive) co_return;
    state_.busy = false;
    state_.cleaning = false;
    state_.plansByRule.clear();
    render();
    if (!isViewShown(alive)) co_return;
    // Named before co_await: g++ 12 may destroy a temporary inside it twice.
    const PromptRequest outcome =
        refusal ? PromptRequest{QStringLiteral("Не удалось завершить очистку"), ComposedText(*refusal),
                                QString(), QStringLiteral("Закрыть"), QStringLiteral("close")}
                : browser_prompts::categoryResult(*tally, deletePermanently_);
    co_await prompts_.ask(this, outcome);
}

QCoro::Task<> BrowserPage::excludePath(QString path) {
    const QPointer<BrowserPage> alive(this);
    const bool saved = co_await exclusions_.add(path);
    if (!alive) co_return;
    if (!saved) {
        MessageBar::show(this, ComposedText(QStringLiteral("Не удалось сохранить исключение.")),
                         MessageBar::Kind::Failure);
        co_return;
    }
    MessageBar::show(this, ComposedText(QStringLiteral("Путь добавлен в исключения очистки.")));
    co_await scan(true);
}

void BrowserPage::selectBrowser(int index) {
    state_.selectedBrowser = index;
    render();
}

void BrowserPage::selectObject(int index) {
    state_.selectedObject = index;
    render();
}

void BrowserPage::setTick(int category, bool ticked) {
    if (category < 0 || category >= state_.ticks.size()) return;
    state_.ticks[category] = ticked;
    state_.selectedObject = 0;
    render();
}

void BrowserPage::tickAllCategories() {
    std::fill(state_.ticks.begin(), state_.ticks.end(), true);
    state_.selectedObject = 0;
    render();
}

void BrowserPage::togglePerSiteView() {
    state_.perSiteView = !state_.perSiteView;
    render();
}

void BrowserPage::setSortKey(const QString& key) {
    state_.sortKey = key;
    render();
}

void BrowserPage::setSiteExcluded(const QString& key, bool excluded) {
    if (excluded) {
        state_.excludedSiteKeys.insert(key);
    } else {
        state_.excludedSiteKeys.remove(key);
    }
    render();
}

void BrowserPage::setBusy(bool busy) {
    state_.busy = busy;
    render();
}

// --- Building ---------------------------------------------------------------

void BrowserPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeFileCards();
}

void BrowserPage::buildToolbar() {
    scanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                   QStringLiteral("Сканировать"));
    scanButton_->setObjectName(QStringLiteral("scanButton"));
    connect(scanButton_, &QAbstractButton::clicked, this, [this] { scan(true); });
    selectAllButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("select_all"),
                                        QStringLiteral("Выбрать всё без паролей"));
    selectAllButton_->setObjectName(QStringLiteral("selectAllButton"));
    connect(selectAllButton_, &QAbstractButton::clicked, this, [this] { tickAllCategories(); });
    sitesButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("public"), QString());
    sitesButton_->setObjectName(QStringLiteral("sitesButton"));
    connect(sitesButton_, &QAbstractButton::clicked, this, [this] { togglePerSiteView(); });
    cleanButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("delete"), QString());
    cleanButton_->setObjectName(QStringLiteral("cleanButton"));
    connect(cleanButton_, &QAbstractButton::clicked, this, [this] { cleanSelected(); });
    sourceBadge_ = new SourceBadge(state_.planSource(), true);
    auto* toolbar =
        new PageToolbar(sourceBadge_, {scanButton_, selectAllButton_, sitesButton_, cleanButton_}, this);
    toolbar->setObjectName(QStringLiteral("browserToolbar"));
    layout_->addWidget(toolbar);
}

QWidget* BrowserPage::buildProgressView() {
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("browserProgress"));
    auto* column = new QVBoxLayout(holder);
    column->setSpacing(10);
    column->addStretch(1);
    progressRing_ = new ProgressRing(104, 9, holder);
    progressRing_->setObjectName(QStringLiteral("progressRing"));
    column->addWidget(progressRing_, 0, Qt::AlignHCenter);
    TextStyle headlineStyle;
    headlineStyle.fontSize = 14;
    headlineStyle.weight = QFont::DemiBold;
    progressHeadline_ = new AppText(QString(), headlineStyle, holder);
    progressHeadline_->setObjectName(QStringLiteral("progressHeadline"));
    progressHeadline_->setAlignment(Qt::AlignCenter);
    column->addWidget(progressHeadline_);
    progressHint_ = new AppText(
        QStringLiteral("Можно перейти в другой раздел: результат сохранится для просмотра здесь."), muted(11),
        holder);
    progressHint_->setAlignment(Qt::AlignCenter);
    column->addWidget(progressHint_);
    progressCounts_ = new AppText(QString(), muted(11), holder);
    progressCounts_->setObjectName(QStringLiteral("progressCounts"));
    progressCounts_->setAlignment(Qt::AlignCenter);
    column->addWidget(progressCounts_);
    column->addStretch(1);
    return holder;
}

void BrowserPage::buildFileCards() {
    auto* browsersContent = new QWidget();
    browserRows_ = new QVBoxLayout(browsersContent);
    browserRows_->setContentsMargins(0, 0, 0, 0);
    browserRows_->setSpacing(2);
    browserRows_->addStretch(1);
    browsersCard_ = new ZCard(transparentScroll(browsersContent));
    browsersCard_->setIcon(QStringLiteral("public"));
    browsersCard_->setObjectName(QStringLiteral("browsersCard"));

    auto* categoriesContent = new QWidget();
    auto* categories = new QVBoxLayout(categoriesContent);
    categories->setContentsMargins(0, 0, 0, 0);
    categories->setSpacing(4);
    const QList<BrowserCategory>& table = browserCategories();
    for (int index = 0; index < table.size(); ++index) {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        auto* box = new TickBox(categoriesContent);
        box->setObjectName(QStringLiteral("tick:") + table.at(index).rule);
        connect(box, &TickBox::toggledByUser, this, [this, index](bool ticked) { setTick(index, ticked); });
        tickBoxes_.append(box);
        row->addWidget(box);
        auto* label = new AppText(table.at(index).label, categoriesContent);
        label->setTextStyle([] {
            TextStyle style;
            style.fontSize = 13;
            return style;
        }());
        row->addWidget(label, 1);
        categories->addLayout(row);
        categories->addSpacing(6);
    }
    categories->addStretch(1);
    categoriesCard_ = new ZCard(categoriesContent);
    categoriesCard_->setTitle(QStringLiteral("Данные для очистки"));
    categoriesCard_->setPadding(14);

    auto* foundContent = new QWidget();
    auto* found = new QVBoxLayout(foundContent);
    found->setContentsMargins(0, 0, 0, 0);
    found->setSpacing(0);
    found->addWidget(
        new TableHeader({{QStringLiteral("Объект"), 2},
                         {QStringLiteral("Путь"), 3},
                         {QStringLiteral("Размер"), 1, BrowserFoundList::kSizeWidth, Qt::AlignRight}},
                        nullptr, foundContent));
    foundBody_ = new QStackedWidget(foundContent);
    foundBody_->addWidget(buildProgressView());
    foundList_ = new BrowserFoundList(foundBody_);
    foundList_->setObjectName(QStringLiteral("foundList"));
    connect(foundList_, &BrowserFoundList::rowClicked, this, &BrowserPage::selectObject);
    foundBody_->addWidget(foundList_);
    foundBody_->addWidget(
        new EmptyState(QStringLiteral("travel_explore"), QStringLiteral("Данные браузеров не найдены")));
    found->addWidget(foundBody_, 1);
    foundCard_ = new ZCard(foundContent);
    foundCard_->setTitle(QStringLiteral("Найденные данные"));
    foundCard_->setIcon(QStringLiteral("folder_open"));
    foundCount_ = new AppText(QString(), muted(11));
    foundCount_->setTranslate(false);
    foundCount_->setObjectName(QStringLiteral("foundCount"));
    foundCard_->setTrailing(foundCount_);

    auto* detailsContent = new QWidget();
    auto* detailsOuter = new QVBoxLayout(detailsContent);
    detailsOuter->setContentsMargins(0, 0, 0, 0);
    detailsBody_ = new QStackedWidget(detailsContent);
    auto* itemPage = new QWidget(detailsBody_);
    auto* item = new QVBoxLayout(itemPage);
    item->setContentsMargins(0, 0, 0, 0);
    item->setSpacing(8);
    TextStyle categoryStyle;
    categoryStyle.fontSize = 14;
    categoryStyle.weight = QFont::DemiBold;
    detailCategory_ = new AppText(QString(), categoryStyle, itemPage);
    detailCategory_->setObjectName(QStringLiteral("detailCategory"));
    item->addWidget(detailCategory_);
    detailPath_ = new AppText(QString(), muted(11), itemPage);
    detailPath_->setObjectName(QStringLiteral("detailPath"));
    detailPath_->setTranslate(false);
    detailPath_->setMaxLines(4);
    detailPath_->setOverflow(AppText::Overflow::Ellipsis);
    item->addWidget(detailPath_);
    detailSize_ = new DetailLine(QStringLiteral("Размер"), QString(), itemPage);
    detailRisk_ = new DetailLine(QStringLiteral("Риск"), QString(), itemPage);
    item->addWidget(detailSize_);
    item->addWidget(detailRisk_);
    // The card is narrow: a compact button whose label fits its width.
    auto* exclude = new QToolButton(itemPage);
    exclude->setObjectName(QStringLiteral("excludeButton"));
    exclude->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exclude->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    exclude->setIconSize(QSize(15, 15));
    bindTranslation(exclude, [exclude] {
        const QColor primary = AppTheme::of(exclude).primary;
        exclude->setText(AppLocaleScope::translate(exclude, QStringLiteral("Добавить в исключения")));
        exclude->setIcon(MaterialIcons::icon(QStringLiteral("shield"), primary, 15));
        exclude->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: 1px solid %1; border-radius: 8px; "
                           "padding: 6px 8px; font-size: 11px; font-weight: 600; }")
                .arg(primary.name()));
    });
    connect(exclude, &QToolButton::clicked, this, [this] { excludePath(detailItemPath_); });
    item->addWidget(exclude);
    item->addStretch(1);
    detailsBody_->addWidget(itemPage);
    detailsBody_->addWidget(new EmptyState(QStringLiteral("touch_app"), QStringLiteral("Выберите объект")));
    detailsOuter->addWidget(detailsBody_, 1);
    auto* note =
        new AppText(QStringLiteral("Пароли и автозаполнение не сканируются и не удаляются. Кэш, cookie, "
                                   "история и сеансы выбираются раздельно."),
                    muted(10), detailsContent);
    detailsOuter->addWidget(note);
    detailsCard_ = new ZCard(detailsContent);
    detailsCard_->setTitle(QStringLiteral("Выбранный объект"));
    detailsCard_->setPadding(14);
}

void BrowserPage::arrangeFileCards() {
    const bool wide = width() >= kWideLayoutWidth;
    if (wideBody_ == wide) return;
    wideBody_ = wide;
    fileBody_ = arrangeCards(fileView_, static_cast<QBoxLayout*>(fileView_->layout()), fileBody_,
                             {{browsersCard_, kBrowsersWidth, kNarrowBrowsersHeight},
                              {categoriesCard_, kCategoriesWidth, kNarrowCategoriesHeight},
                              {foundCard_, 0, kNarrowFoundHeight},
                              {detailsCard_, kDetailsWidth, kNarrowDetailsHeight}},
                             wide, kBrowserPageSpacing);
}

// --- Rendering --------------------------------------------------------------

void BrowserPage::render() {
    if (!wideBody_) arrangeFileCards();
    renderToolbar();
    views_->setCurrentWidget(state_.perSiteView ? static_cast<QWidget*>(domainView_) : fileView_);
    if (state_.perSiteView) {
        domainView_->render();
        return;
    }
    const QList<DetectedBrowser> browsers = state_.detectedBrowsers();
    renderBrowsers(browsers);
    for (qsizetype index = 0; index < tickBoxes_.size(); ++index) {
        tickBoxes_.at(index)->setCheckState(state_.ticks.value(index) ? Qt::Checked : Qt::Unchecked);
    }
    renderFound(browsers);
    renderDetails(browsers);
}

void BrowserPage::renderToolbar() {
    const bool busy = state_.busy;
    sourceBadge_->setSource(state_.planSource(), true);
    scanButton_->setEnabled(!busy);
    scanButton_->setBusy(busy && !state_.cleaning);
    selectAllButton_->setEnabled(!busy);
    sitesButton_->setLabel(state_.perSiteView
                               ? ComposedText(QStringLiteral("Файлы браузеров"))
                               : countedTitle(QStringLiteral("По сайтам ("), state_.siteCount()));
    sitesButton_->setEnabled(!busy);
    ComposedText cleanLabel(deletePermanently_ ? QStringLiteral("Удалить") : QStringLiteral("В Корзину"));
    cleanLabel.addValue(QStringLiteral(" ("));
    cleanLabel.addSize(state_.selectedTotalBytes()).addValue(QStringLiteral(")"));
    cleanButton_->setLabel(cleanLabel);
    cleanButton_->setEnabled(!busy && !state_.selectedPlans().isEmpty());
}

void BrowserPage::renderBrowsers(const QList<DetectedBrowser>& browsers) {
    setComposedTitle(browsersCard_, countedTitle(QStringLiteral("Браузеры ("), browsers.size()));
    QList<QString> shown;
    for (const DetectedBrowser& browser : browsers) {
        shown.append(browser.spec.name + QLatin1Char('|') + QString::number(browser.totalBytes));
    }
    if (shown != shownBrowsers_) {
        shownBrowsers_ = shown;
        while (browserRows_->count() > 1) {
            QLayoutItem* item = browserRows_->takeAt(0);
            delete item->widget();
            delete item;
        }
        for (int index = 0; index < browsers.size(); ++index) {
            auto* row = new BrowserRow(
                browsers.at(index), [this, index] { selectBrowser(index); }, browserRows_->parentWidget());
            browserRows_->insertWidget(index, row);
        }
    }
    const int selected = clampedIndex(state_.selectedBrowser, browsers.size());
    for (int index = 0; index < browserRows_->count() - 1; ++index) {
        static_cast<BrowserRow*>(browserRows_->itemAt(index)->widget())->setSelected(index == selected);
    }
}

void BrowserPage::renderFound(const QList<DetectedBrowser>& browsers) {
    const QList<DryRunItem> items =
        browsers.isEmpty() ? QList<DryRunItem>{}
                           : browsers.at(clampedIndex(state_.selectedBrowser, browsers.size())).items;
    foundCount_->setText(
        ComposedText(SentenceTemplate::counted(QStringLiteral("{count} объектов"),
                                               QStringLiteral("{count} объект"), items.size()))
            .shownIn(foundCount_));
    if (state_.busy) {
        renderProgress();
        foundBody_->setCurrentIndex(FoundProgressPage);
        return;
    }
    if (items.isEmpty()) {
        foundBody_->setCurrentIndex(FoundEmptyPage);
        return;
    }
    foundList_->setItems(items);
    foundList_->setSelectedRow(clampedIndex(state_.selectedObject, items.size()));
    foundBody_->setCurrentIndex(FoundListPage);
}

void BrowserPage::renderDetails(const QList<DetectedBrowser>& browsers) {
    const QList<DryRunItem> empty;
    const QList<DryRunItem>& items =
        browsers.isEmpty() ? empty : browsers.at(clampedIndex(state_.selectedBrowser, browsers.size())).items;
    if (items.isEmpty()) {
        detailsBody_->setCurrentIndex(DetailsEmptyPage);
        return;
    }
    const DryRunItem& item = items.at(clampedIndex(state_.selectedObject, items.size()));
    detailItemPath_ = item.path;
    detailCategory_->setText(item.category);
    detailPath_->setText(displayPath(item.path));
    detailSize_->setValue(ComposedText::size(item.sizeBytes, ByteStyle::Answer).shownIn(detailSize_), false);
    detailRisk_->setValue(localizedRisk(item.risk));
    detailsBody_->setCurrentIndex(DetailsItemPage);
}

void BrowserPage::renderProgress() {
    const bool counted = state_.cleaning && state_.totalPages > 0;
    if (counted) {
        const qreal fraction = std::clamp(qreal(state_.pagesDone) / state_.totalPages, 0.0, 1.0);
        progressRing_->setFraction(fraction);
        progressRing_->setCentreText(QString::number(std::lround(fraction * 100)) + QLatin1Char('%'), 20);
    } else {
        progressRing_->setFraction(std::nullopt);
        progressRing_->setCentreText(QStringLiteral("…"), 20);
    }
    progressHeadline_->setText(ComposedText(
        state_.cleaning ? state_.progressText
                        : SentenceTemplate{QStringLiteral("Фоновое сканирование данных браузеров"), {}, {}}));
    progressHint_->setVisible(!state_.cleaning);
    progressCounts_->setVisible(counted);
    if (!counted) return;
    progressCounts_->setTranslate(false);
    progressCounts_->setText(browser_prompts::runningCounts(state_).shownIn(progressCounts_));
}

/*
 * Puts the file view and the per-site view under one toolbar and runs the cleanups started from
 * them. Both views share one session, and its changed signal leads to render(), which updates the
 * toolbar and the visible view. A cleanup asks first, closes the browsers, cleans, starts the
 * browsers again, tells the result and scans anew. These steps are coroutines that may outlast the
 * page, so a QPointer is checked after a wait before the page is touched again.
 */
#include "ui/pages/browsers/browser_page.h"

#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "bridge/attempt.h"
#include "ui/components/action_button.h"
#include "ui/components/box_layouts.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/prompt_presenter.h"
#include "ui/components/session_notices.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/browsers/browser_domain_view.h"
#include "ui/pages/browsers/browser_file_view.h"
#include "ui/pages/browsers/browser_prompts.h"

namespace {

// Measured on the page itself: from 980 pixels the file view's cards stand side by side, at 979
// one above the other.
constexpr int kWideLayoutWidth = 980;
constexpr int kBrowserPageSpacing = 16;

PromptRequest cleanupFailure(const QString& failure) {
    return {QStringLiteral("Не удалось завершить очистку"), ComposedText(failure), QString(),
            QStringLiteral("Закрыть"), QStringLiteral("close")};
}

}  // namespace

BrowserPage::BrowserPage(const CleanupPlanClient& plans, const BrowserClient& browsers,
                         BrowserBackgroundScanner& scanner, const ExclusionService& exclusions,
                         bool deletePermanently, const PromptPresenter& prompts, QWidget* parent)
    : QWidget(parent),
      session_(new BrowserSession(plans, browsers, scanner, exclusions, deletePermanently, this)),
      browsers_(browsers),
      prompts_(prompts) {
    setObjectName(QStringLiteral("browserPage"));
    // The layout has to exist before buildToolbar(), which adds the toolbar through layout(); the
    // views are added after it and so come below.
    auto* layout = columnLayout(this, kBrowserPageSpacing);
    buildToolbar();
    views_ = new QStackedWidget(this);
    fileView_ = new BrowserFileView(*session_, views_);
    views_->addWidget(fileView_);
    domainView_ = new BrowserDomainView(*session_, views_);
    connect(domainView_, &BrowserDomainView::cleanRequested, this,
            [this](const BrowserDomainItem& row) { cleanSite(row); });
    views_->addWidget(domainView_);
    layout->addWidget(views_, 1);
    connect(session_, &BrowserSession::changed, this, &BrowserPage::render);
    showSessionNotices(session_, this);
    // Counted titles are composed texts: they are composed again in the new language.
    bindTranslation(this, [this] { render(); });
    // Gives the toolbar its labels and the cards their first arrangement before the session
    // reports any change.
    render();
}

// The task is not awaited: a QCoro task starts running at once and goes on after its handle is
// dropped.
void BrowserPage::start() { scan(false); }

QCoro::Task<> BrowserPage::scan(bool force) { co_await session_->scan(force); }

void BrowserPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fileView_->arrange(width() >= kWideLayoutWidth);
}

// --- Cleanups ---------------------------------------------------------------

QCoro::Task<std::optional<BrowserCloseSession>> BrowserPage::requestBrowserClose() {
    // Taken before the first wait, as "this" can no longer be relied on afterwards.
    const QPointer<BrowserPage> alive(this);
    QCoro::Task<std::optional<BrowserCloseSession>> closing =
        BrowserCloseSession::begin(browsers_, prompts_, alive.data());
    const Attempt<std::optional<BrowserCloseSession>> closed = co_await attempt(std::move(closing));
    // An empty result of begin() is passed on without a message; a failure is told on the message
    // bar and then becomes an empty result too, so callers have one case to check.
    if (closed) co_return *closed.value;
    if (alive) MessageBar::show(this, ComposedText(closed.failure), MessageBar::Kind::Failure);
    co_return std::nullopt;
}

// Works from its arguments alone and accepts a null PAGE, so the browsers are started again even
// when the page is gone; only the feedback depends on the page being shown.
QCoro::Task<> BrowserPage::restoreBrowsers(QPointer<BrowserPage> page, BrowserCloseSession closed) {
    if (isViewShown(page)) {
        co_await closed.restoreWithFeedback(page.data());
    } else {
        co_await closed.restoreSilently();
    }
}

QCoro::Task<std::optional<BrowserCloseSession>> BrowserPage::confirmAndCloseBrowsers(
    PromptRequest confirmation) {
    const QPointer<BrowserPage> alive(this);
    const bool confirmed = co_await prompts_.ask(this, confirmation);
    // Nothing has been closed up to here, so a refusal or a page that was left needs no undoing.
    if (!confirmed || !isViewShown(alive)) co_return std::nullopt;
    std::optional<BrowserCloseSession> closed = co_await requestBrowserClose();
    if (!closed) co_return std::nullopt;
    if (!isViewShown(alive)) {
        // Browsers it closed must not stay closed because the page went away.
        co_await closed->restoreSilently();
        co_return std::nullopt;
    }
    co_return closed;
}

QCoro::Task<> BrowserPage::cleanSelected() {
    // A copy taken before the question, so what gets cleaned is what the user confirmed, even if
    // the state changes meanwhile.
    const QList<CleanupPlanResult> plans = state().selectedPlans();
    if (plans.isEmpty() || state().busy) co_return;
    std::optional<BrowserCloseSession> closed = co_await confirmAndCloseBrowsers(
        browser_prompts::categoryConfirmation(plans, session_->deletesPermanently()));
    // A value here also means that the page was still shown after the last wait, so using its
    // members is sound.
    if (closed) co_await cleanClosed(plans, *closed);
}

// The arguments are taken by value because the coroutine still needs them after its waits.
QCoro::Task<> BrowserPage::cleanClosed(QList<CleanupPlanResult> plans, BrowserCloseSession closed) {
    const QPointer<BrowserPage> alive(this);
    // The run goes on when the page is left; the browsers are started again either way.
    const bool permanently = session_->deletesPermanently();
    const BrowserCleanupEnd end = co_await session_->clean(std::move(plans));
    // Comes before the check of the page, so that leaving it does not keep the browsers closed.
    co_await restoreBrowsers(alive, closed);
    if (!isViewShown(alive)) co_return;
    // The figures of what was removed are gone: the page shows what is there now,
    // scanned while the result is read.
    QCoro::Task<> refreshing = session_->scan(true);
    // A tally means the run came to an end with figures to show; without one the failure text is
    // shown instead.
    const PromptRequest outcome =
        end.tally ? browser_prompts::categoryResult(*end.tally, permanently) : cleanupFailure(end.failure);
    co_await prompts_.ask(this, outcome);
    // The scan has been running since it was called; this only waits for its end.
    if (alive) co_await std::move(refreshing);
}

// ROW is copied into the coroutine, since the signal's argument need not last beyond the first
// wait.
QCoro::Task<> BrowserPage::cleanSite(BrowserDomainItem row) {
    std::optional<BrowserCloseSession> closed = co_await confirmAndCloseBrowsers(
        browser_prompts::domainConfirmation(row, session_->deletesPermanently()));
    if (closed) co_await cleanSiteClosed(std::move(row), *closed);
}

QCoro::Task<> BrowserPage::cleanSiteClosed(BrowserDomainItem row, BrowserCloseSession closed) {
    const QPointer<BrowserPage> alive(this);
    const BrowserSiteCleanupEnd end = co_await session_->cleanSite(std::move(row));
    co_await restoreBrowsers(alive, closed);
    // The messages and the new scan only need the page to exist; the result dialog below also
    // needs it to be shown.
    if (!alive) co_return;
    if (end.notice) MessageBar::show(this, ComposedText(*end.notice));
    // A refusal of the bridge (a browser started again, the data changed) is the
    // user's to know; the scan shows what is there now.
    if (end.failure) MessageBar::show(this, ComposedText(*end.failure), MessageBar::Kind::Failure);
    if (end.result && isViewShown(alive)) {
        const PromptRequest outcome = browser_prompts::domainResult(*end.result);
        co_await prompts_.ask(this, outcome);
        // The page may have gone while the dialog was open, and session_ is reached through it.
        if (!alive) co_return;
    }
    // Reached after a failure as well as a success. Unlike in cleanClosed(), the scan starts only
    // once the dialog is closed.
    co_await session_->scan(true);
}

// --- Toolbar ----------------------------------------------------------------

void BrowserPage::buildToolbar() {
    scanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                   QStringLiteral("Сканировать"));
    scanButton_->setObjectName(QStringLiteral("scanButton"));
    connect(scanButton_, &QAbstractButton::clicked, this, [this] { scan(true); });
    selectAllButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("select_all"),
                                        QStringLiteral("Выбрать всё без паролей"));
    selectAllButton_->setObjectName(QStringLiteral("selectAllButton"));
    connect(selectAllButton_, &QAbstractButton::clicked, session_, &BrowserSession::tickAllCategories);
    // Created without a label, like the clean button: renderToolbar() composes both from the
    // state.
    sitesButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("public"), QString());
    sitesButton_->setObjectName(QStringLiteral("sitesButton"));
    connect(sitesButton_, &QAbstractButton::clicked, session_, &BrowserSession::togglePerSiteView);
    cleanButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("delete"), QString());
    cleanButton_->setObjectName(QStringLiteral("cleanButton"));
    connect(cleanButton_, &QAbstractButton::clicked, this, [this] { cleanSelected(); });
    sourceBadge_ = new SourceBadge(state().planSource(), true);
    auto* toolbar =
        new PageToolbar(sourceBadge_, {scanButton_, selectAllButton_, sitesButton_, cleanButton_}, this);
    toolbar->setObjectName(QStringLiteral("browserToolbar"));
    layout()->addWidget(toolbar);
}

void BrowserPage::render() {
    // Also called from here because the first render comes before any resize event.
    fileView_->arrange(width() >= kWideLayoutWidth);
    renderToolbar();
    const bool perSite = state().perSiteView;
    // The two views have different types, so one is cast to QWidget* to give the conditional a
    // common type.
    views_->setCurrentWidget(perSite ? static_cast<QWidget*>(domainView_) : fileView_);
    if (perSite) {
        domainView_->render();
    } else {
        fileView_->render();
    }
}

void BrowserPage::renderToolbar() {
    const BrowserPageState& shown = state();
    const bool busy = shown.busy;
    sourceBadge_->setSource(shown.planSource(), true);
    scanButton_->setEnabled(!busy);
    // Only a scan is shown as busy on this button; during a cleanup it is merely disabled.
    scanButton_->setBusy(busy && !shown.cleaning);
    selectAllButton_->setEnabled(!busy);
    // The label names the view the button leads to, not the one on screen: with the files shown
    // and 12 sites known it reads "По сайтам (12)".
    ComposedText sitesLabel(QStringLiteral("Файлы браузеров"));
    if (!shown.perSiteView) {
        sitesLabel = ComposedText(QStringLiteral("По сайтам ("));
        sitesLabel.addValue(QString::number(shown.siteCount()) + QLatin1Char(')'));
    }
    sitesButton_->setLabel(sitesLabel);
    sitesButton_->setEnabled(!busy);
    ComposedText cleanLabel(session_->deletesPermanently() ? QStringLiteral("Удалить")
                                                           : QStringLiteral("В Корзину"));
    cleanLabel.addValue(QStringLiteral(" ("));
    cleanLabel.addSize(shown.selectedTotalBytes()).addValue(QStringLiteral(")"));
    cleanButton_->setLabel(cleanLabel);
    // The same two conditions that cleanSelected() checks again before it asks.
    cleanButton_->setEnabled(!busy && !shown.selectedPlans().isEmpty());
}

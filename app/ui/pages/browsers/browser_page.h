#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/browsers/browser_page_state.h"
#include "domain/browsers/browser_session.h"
#include "ui/components/prompt_presenter.h"
#include "ui/pages/browsers/browser_close_session.h"

class ActionButton;
class BrowserBackgroundScanner;
class BrowserClient;
class BrowserDomainView;
class BrowserFileView;
class CleanupPlanClient;
class ExclusionService;
class PromptPresenter;
class QStackedWidget;
class SourceBadge;

// The browser data page: draws its BrowserSession (what the last browser scan
// found per browser, the four categories to clean, the per-site view) and asks
// what the session must not: the confirmations, and the close and restart of
// the running browsers around a cleanup. Its widgets are built once and
// updated in place when the session changes. The scan result lives in the
// shared scanner, so the page shows it again when it is opened while it is
// fresh; after a cleanup the page scans again.
class BrowserPage : public QWidget {
    Q_OBJECT

  public:
    BrowserPage(const CleanupPlanClient& plans, const BrowserClient& browsers,
                BrowserBackgroundScanner& scanner, const ExclusionService& exclusions, bool deletePermanently,
                const PromptPresenter& prompts, QWidget* parent = nullptr);

    // The first scan, without force.
    void start();
    BrowserSession& session() { return *session_; }
    const BrowserPageState& state() const { return session_->state(); }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(BrowserPageState state) { session_->showState(std::move(state)); }

    // Entry points of user actions: no error escapes them.
    QCoro::Task<> scan(bool force = false);
    QCoro::Task<> cleanSelected();
    // The confirmation and, when confirmed, the cleanup of ROW's site data.
    QCoro::Task<> cleanSite(BrowserDomainItem row);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The close-and-restart session of a cleanup; none when the cleanup must not
    // go on (a failed close is shown on the red bar).
    QCoro::Task<std::optional<BrowserCloseSession>> requestBrowserClose();
    // After CONFIRMATION is accepted, the browsers closed for a cleanup; none when
    // it is declined, the close fails or the page is gone meanwhile (browsers it
    // closed are then started again).
    QCoro::Task<std::optional<BrowserCloseSession>> confirmAndCloseBrowsers(PromptRequest confirmation);
    // The session's browsers started again: with feedback while PAGE is shown,
    // silently otherwise (PAGE may be gone by then).
    static QCoro::Task<> restoreBrowsers(QPointer<BrowserPage> page, BrowserCloseSession closed);
    QCoro::Task<> cleanClosed(QList<CleanupPlanResult> plans, BrowserCloseSession closed);
    QCoro::Task<> cleanSiteClosed(BrowserDomainItem row, BrowserCloseSession closed);
    void buildToolbar();
    void render();
    void renderToolbar();

    BrowserSession* session_;
    const BrowserClient& browsers_;
    const PromptPresenter& prompts_;

    SourceBadge* sourceBadge_ = nullptr;
    ActionButton* scanButton_ = nullptr;
    ActionButton* selectAllButton_ = nullptr;
    ActionButton* sitesButton_ = nullptr;
    ActionButton* cleanButton_ = nullptr;
    QStackedWidget* views_ = nullptr;
    BrowserFileView* fileView_ = nullptr;
    BrowserDomainView* domainView_ = nullptr;
};

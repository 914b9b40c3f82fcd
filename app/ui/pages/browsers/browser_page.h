#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/browsers/browser_page_state.h"
#include "ui/components/composed_text.h"
#include "ui/pages/browsers/browser_close_session.h"

class ActionButton;
class AppText;
class BridgeClients;
class BrowserBackgroundScanner;
class BrowserDomainView;
class BrowserFoundList;
class DetailLine;
class ExclusionService;
class ProgressRing;
class PromptPresenter;
class QStackedWidget;
class QVBoxLayout;
class SourceBadge;
class TickBox;
class ZCard;

// The browser data page: what the last browser scan found per browser, the
// four categories to clean (around a close and restart of the running
// browsers), path exclusions, and the per-site view. The scan result lives in
// the shared scanner, so the page shows it again when it is opened while it is
// fresh.
class BrowserPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWideLayoutWidth = 980;

    BrowserPage(const BridgeClients& clients, BrowserBackgroundScanner& scanner,
                const ExclusionService& exclusions, bool deletePermanently, const PromptPresenter& prompts,
                QWidget* parent = nullptr);

    // The first scan, without force.
    void start();
    const BrowserPageState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(BrowserPageState state);

    // Each of these is an entry point of a user action: no error escapes them.
    QCoro::Task<> scan(bool force = false);
    QCoro::Task<> cleanSelected();
    QCoro::Task<> excludePath(QString path);

    void selectBrowser(int index);
    void selectObject(int index);
    void setTick(int category, bool ticked);
    void tickAllCategories();
    void togglePerSiteView();
    void setSortKey(const QString& key);
    void setSiteExcluded(const QString& key, bool excluded);
    void setBusy(bool busy);

    // For the per-site view.
    const BridgeClients& clients() const { return clients_; }
    const ExclusionService& exclusions() const { return exclusions_; }
    const PromptPresenter& prompts() const { return prompts_; }
    bool deletesPermanently() const { return deletePermanently_; }
    // The close-and-restart session of a cleanup; none when the cleanup must not
    // go on (a failed close is shown on the red bar).
    QCoro::Task<std::optional<BrowserCloseSession>> requestBrowserClose();
    // The session's browsers started again: with feedback while the page is
    // shown, silently otherwise.
    QCoro::Task<> restoreBrowsers(const BrowserCloseSession& session);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QCoro::Task<> runCategoryCleanup(QList<CleanupPlanResult> plans, BrowserCloseSession session);
    void buildToolbar();
    void buildFileCards();
    QWidget* buildProgressView();
    void arrangeFileCards();
    void render();
    void renderToolbar();
    void renderBrowsers(const QList<DetectedBrowser>& browsers);
    void renderFound(const QList<DetectedBrowser>& browsers);
    void renderDetails(const QList<DetectedBrowser>& browsers);
    void renderProgress();

    const BridgeClients& clients_;
    BrowserBackgroundScanner& scanner_;
    const ExclusionService& exclusions_;
    const bool deletePermanently_;
    const PromptPresenter& prompts_;
    BrowserPageState state_;

    QVBoxLayout* layout_;
    SourceBadge* sourceBadge_ = nullptr;
    ActionButton* scanButton_ = nullptr;
    ActionButton* selectAllButton_ = nullptr;
    ActionButton* sitesButton_ = nullptr;
    ActionButton* cleanButton_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QWidget* fileView_ = nullptr;
    QWidget* fileBody_ = nullptr;
    std::optional<bool> wideBody_;
    BrowserDomainView* domainView_ = nullptr;
    ZCard* browsersCard_ = nullptr;
    QVBoxLayout* browserRows_ = nullptr;
    QList<QString> shownBrowsers_;
    ZCard* categoriesCard_ = nullptr;
    QList<TickBox*> tickBoxes_;
    ZCard* foundCard_ = nullptr;
    AppText* foundCount_ = nullptr;
    QStackedWidget* foundBody_ = nullptr;
    BrowserFoundList* foundList_ = nullptr;
    ZCard* detailsCard_ = nullptr;
    QStackedWidget* detailsBody_ = nullptr;
    AppText* detailCategory_ = nullptr;
    AppText* detailPath_ = nullptr;
    DetailLine* detailSize_ = nullptr;
    DetailLine* detailRisk_ = nullptr;
    QString detailItemPath_;
    ProgressRing* progressRing_ = nullptr;
    AppText* progressHeadline_ = nullptr;
    AppText* progressHint_ = nullptr;
    AppText* progressCounts_ = nullptr;
};

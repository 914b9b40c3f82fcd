#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/cleanup_session.h"
#include "domain/cleanup/maintenance_profile.h"
#include "ui/components/composed_text.h"
#include "ui/components/dialog_presenter.h"

class ActionButton;
class AppText;
class CleanupCategoryRow;
class ExclusionService;
class MaintenanceProfileStore;
class MetricBox;
class NoticeBox;
class ProgressRing;
class QComboBox;
class QStackedWidget;
class QVBoxLayout;
class RecordList;
class SourceBadge;
class TickBox;
class ZCard;

// The cleanup page: draws its CleanupSession (the categories and the Trash with
// their ticks, the items the bridge planned for the ticked categories, the
// maintenance profile) and asks for the confirmation of a cleanup. Its widgets
// are built once and updated in place when the session changes, so a tick
// keeps the focus where it was. The session goes with the page.
class CleanupPage : public QWidget {
    Q_OBJECT

  public:
    CleanupPage(CleanupClients clients, const ExclusionService& exclusions,
                const MaintenanceProfileStore& profileStore, bool deletePermanently,
                bool emptyTrashAfterCleanup, DialogPresenter presenter = windowModalDialogPresenter(),
                QWidget* parent = nullptr);

    // Loads the stored profile choice, then scans.
    void start();
    CleanupSession& session() { return *session_; }
    const CleanupSessionState& state() const { return session_->state(); }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(CleanupSessionState state) { session_->showState(std::move(state)); }

    // Scans; with SHOW_DIALOG_AFTER it then asks to clean.
    QCoro::Task<> scan(bool showDialogAfter = false);
    // The confirmation and, when confirmed, the cleanup of PLANS' ticked items;
    // instead, why no cleanup may run when an exclusion list is damaged.
    QCoro::Task<> showPreview(QList<CleanupPlanResult> plans);

  private:
    void showItemBody(int page);
    void buildToolbar();
    void buildExclusionsNotice();
    void buildCards();
    void buildCategoriesCard();
    void buildItemCard();
    void buildSideColumn();
    QWidget* buildProgressPanel();
    void render();
    void renderToolbar();
    void renderExclusionsNotice();
    void renderProfiles();
    void translateProfiles();
    void renderCategories();
    void renderItemCard();
    void renderProgress();

    CleanupSession* session_;
    DialogPresenter presenter_;

    QVBoxLayout* layout_;
    QComboBox* profiles_ = nullptr;
    QList<MaintenanceProfile> shownProfiles_;
    ActionButton* scanButton_ = nullptr;
    ActionButton* cleanButton_ = nullptr;
    SourceBadge* sourceBadge_ = nullptr;
    NoticeBox* exclusionsNotice_ = nullptr;
    AppText* exclusionsNoticeText_ = nullptr;
    ZCard* categoriesCard_ = nullptr;
    CleanupCategoryRow* trashRow_ = nullptr;
    QList<CleanupCategoryRow*> categoryRows_;
    ZCard* itemCard_ = nullptr;
    QList<MetricBox*> metrics_;
    TickBox* selectAll_ = nullptr;
    QStackedWidget* itemBody_ = nullptr;
    // The widget of the item body that had the focus when the body was switched away.
    QPointer<QWidget> focusInItemBody_;
    RecordList* itemList_ = nullptr;
    ProgressRing* progressRing_ = nullptr;
    AppText* progressLabel_ = nullptr;
    AppText* progressCounts_ = nullptr;
    // What the two progress lines show, kept for a change of language.
    ComposedText progressText_;
    ComposedText countsText_;
    QWidget* sideColumn_ = nullptr;
    ProgressRing* freedRing_ = nullptr;
};

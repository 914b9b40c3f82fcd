#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include "domain/storage/duplicates_session.h"
#include "ui/components/dialog_presenter.h"

class ActionButton;
class BusySpinner;
class ChoiceChip;
class DuplicateDetailPanel;
class DuplicateClient;
class DuplicateGroupList;
class ExclusionService;
class MetricBox;
class NoticeBox;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class SourceBadge;
class TickBox;
class ZCard;

// The duplicates page: draws its DuplicatesSession (the groups of identical
// files with their protected originals, the marks, the filters) and asks the
// questions of the review, the choice of original and the removal. Widgets are
// built once and updated in place; the lists draw their rows lazily.
class DuplicatesPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWideBodyWidth = 820;

    DuplicatesPage(const DuplicateClient& duplicates, const ExclusionService& exclusions,
                   DialogPresenter presenter = windowModalDialogPresenter(), QWidget* parent = nullptr);

    // The first scan.
    void start();
    DuplicatesSession& session() { return *session_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(DuplicatesState state) { session_->showState(std::move(state)); }

    QCoro::Task<> reviewDuplicateGroup(int group);
    QCoro::Task<> chooseOriginal(int group);
    // The mode, the second question for a removal that cannot be undone, then the removal.
    QCoro::Task<> removeDuplicates();

  private:
    void buildToolbar();
    void buildMetrics();
    void buildChips();
    void buildTruncatedNotice();
    void buildCards();
    void render();

    DuplicatesSession* session_;
    DialogPresenter presenter_;
    QVBoxLayout* layout_;
    SourceBadge* sourceBadge_ = nullptr;
    QLineEdit* search_ = nullptr;
    TickBox* allCopies_ = nullptr;
    QWidget* allCopiesHolder_ = nullptr;
    ActionButton* deselect_ = nullptr;
    ActionButton* rescan_ = nullptr;
    QList<MetricBox*> metrics_;
    QList<ChoiceChip*> chips_;
    NoticeBox* truncatedNotice_ = nullptr;
    ZCard* listCard_ = nullptr;
    QStackedWidget* listBody_ = nullptr;
    DuplicateGroupList* groups_ = nullptr;
    ZCard* detailCard_ = nullptr;
    DuplicateDetailPanel* detail_ = nullptr;
    QList<int> shownGroups_;
};

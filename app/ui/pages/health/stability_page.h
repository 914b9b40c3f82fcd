#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QWidget>

#include "domain/health/stability_overview.h"
#include "domain/health/stability_session.h"
#include "platform/wall_clock.h"

class ActionButton;
class AppText;
class EmptyState;
class MaterialIconView;
class PullToRefresh;
class QComboBox;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SourceBadge;
class StabilityFindingCard;
class StabilityMetricRow;
class ZCard;

// The crash and panic reports of a chosen period, counted, grouped by kind and
// application and explained, with a safe next step: draws its StabilitySession.
// Its views are built once; a refresh updates them in place and keeps the cards
// of the groups that did not change. Pulling the result list down refreshes it.
class StabilityPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kOpenerLimit = StabilitySession::kOpenerLimit;

    explicit StabilityPage(const StabilityService& service, WallClock clock = systemWallClock(),
                           QWidget* parent = nullptr);

    // Runs the first collection.
    void start() { session_->refresh(); }
    StabilitySession& session() { return *session_; }
    const StabilityState& state() const { return session_->state(); }
    // Shows STATE as it stands, without collecting (screenshots).
    void showState(StabilityState state) { session_->showState(std::move(state)); }

    QCoro::Task<> refresh() { return session_->refresh(); }
    // Ignored while loading.
    void setPeriod(const QString& period) { session_->setPeriod(period); }
    QCoro::Task<> openSystemUpdates() { return session_->openSystemUpdates(); }

    QComboBox* periodBox() const { return periodBox_; }
    ActionButton* refreshButton() const { return refreshButton_; }
    QScrollArea* resultList() const { return resultScroll_; }

  private:
    QWidget* buildToolbar();
    QWidget* buildLoadingView();
    QWidget* buildUnavailableView();
    QWidget* buildResultList();
    ZCard* buildSummaryCard();
    void render();
    void renderUnavailable();
    void renderResults();
    void renderSummary(const QList<StabilityFinding>& findings);
    void renderFindingCards(const QList<StabilityFinding>& findings);
    StabilityFindingCard* findingCard(const StabilityOverview::Group& group);

    StabilitySession* session_;
    SourceBadge* badge_ = nullptr;
    QComboBox* periodBox_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* loadingView_ = nullptr;
    QWidget* unavailableView_ = nullptr;
    EmptyState* unavailableState_ = nullptr;
    AppText* unavailableHint_ = nullptr;
    ActionButton* retryButton_ = nullptr;
    QScrollArea* resultScroll_ = nullptr;
    PullToRefresh* pull_ = nullptr;
    MaterialIconView* summaryIcon_ = nullptr;
    AppText* summaryTitle_ = nullptr;
    AppText* summaryNote_ = nullptr;
    ZCard* stableCard_ = nullptr;
    EmptyState* stableState_ = nullptr;
    StabilityMetricRow* metrics_ = nullptr;
    ZCard* tipsCard_ = nullptr;
    QVBoxLayout* cardsColumn_ = nullptr;
    // The shown cards by the id of their group's newest finding; a card is
    // made again only when its group changed.
    QHash<QString, StabilityFindingCard*> cards_;
    QHash<QString, qsizetype> cardSizes_;
};

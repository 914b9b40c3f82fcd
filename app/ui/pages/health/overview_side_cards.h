#pragma once

#include <QList>
#include <functional>

#include "domain/shell/page.h"

class AppText;
class FillBar;
class OverviewLinkButton;
class QAbstractButton;
class QWidget;
class ZCard;
struct DiskItemResult;
struct OverviewState;

// The volumes card: the first two volumes with their space, and a link to the
// disks or, when the system volume is short of space, to the large files.
class OverviewVolumesCard {
  public:
    explicit OverviewVolumesCard(std::function<void(Page)> openPage);
    ZCard* card() const { return card_; }
    void showState(const OverviewState& state);

  private:
    struct Row {
        QWidget* row;
        AppText* title;
        AppText* free;
        FillBar* bar;
        AppText* used;
    };
    Row buildRow(QWidget* parent);
    static void showVolume(const Row& row, const DiskItemResult& volume);

    ZCard* card_;
    OverviewLinkButton* action_;
    bool lowSpace_ = false;
    QWidget* loading_;
    QWidget* none_;
    QWidget* list_;
    QList<Row> rows_;
};

// The smart cleanup card: what one run does, and the button that starts it.
class OverviewSmartCleanupCard {
  public:
    explicit OverviewSmartCleanupCard(std::function<void()> start);
    ZCard* card() const { return card_; }
    void showState(const OverviewState& state);

  private:
    ZCard* card_;
    QAbstractButton* button_;
};

// The recommendations card: a row for each kind of finding there is something of.
class OverviewRecommendationsCard {
  public:
    OverviewRecommendationsCard(std::function<void()> showTemporaryFiles,
                                const std::function<void(Page)>& openPage);
    ZCard* card() const { return card_; }
    void showState(const OverviewState& state);

  private:
    ZCard* card_;
    ZCard* temporaryRow_;
    AppText* temporarySubtitle_;
    ZCard* browserRow_;
    ZCard* startupRow_;
    AppText* startupSubtitle_;
    QWidget* nothing_;
};

// The last-check card: when the readings were taken, what they covered and
// where they came from.
class OverviewLastCheckCard {
  public:
    OverviewLastCheckCard(std::function<void()> refresh, const std::function<void(Page)>& openPage);
    ZCard* card() const { return card_; }
    void showState(const OverviewState& state);

  private:
    QWidget* buildDetails();
    QWidget* buildComputerState(const std::function<void(Page)>& openPage);

    ZCard* card_;
    QAbstractButton* refresh_;
    QWidget* loading_;
    QWidget* body_;
    AppText* date_;
    AppText* checked_;
    AppText* found_;
    AppText* dataState_;
};

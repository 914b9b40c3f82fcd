#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "domain/health/stability_overview.h"

class AppText;
class QBoxLayout;
class TintedIcon;
class QWidget;
class ZCard;

namespace StabilityColours {
QColor red();
QColor amber();
QColor teal();
}  // namespace StabilityColours

// One count of the summary: an icon in a tinted square, the title, a caption and
// the count, all in the tile's colour.
class StabilityMetric : public QWidget {
    Q_OBJECT

  public:
    StabilityMetric(const QString& icon, const QString& title, QWidget* parent = nullptr);
    void showCount(qsizetype count, const QColor& colour, const QString& caption);

  private:
    TintedIcon* icon_;
    AppText* title_;
    AppText* caption_;
    AppText* count_;
};

// The three counts: side by side from 780 pixels of width, else one per row.
class StabilityMetricRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRowWidth = 780;
    explicit StabilityMetricRow(QWidget* parent = nullptr);
    void showCounts(const StabilityOverview::Counts& counts);
    bool isInOneRow() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QBoxLayout* layout_;
    StabilityMetric* restarts_;
    StabilityMetric* crashes_;
    StabilityMetric* others_;
};

// A group of findings as a card that opens on a click to explain the kind and
// name the newest report.
class StabilityFindingCard : public QWidget {
    Q_OBJECT

  public:
    StabilityFindingCard(const StabilityOverview::Group& group, bool expanded,
                         std::function<void(bool expanded)> onToggle, std::function<void()> onOpenUpdates,
                         QWidget* parent = nullptr);
    bool isExpanded() const;
    void setExpanded(bool expanded);

  private:
    QWidget* details_;
    std::function<void(bool)> onToggle_;
};

#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "domain/health/stability_overview.h"

class QBoxLayout;
class QWidget;
class ZCard;

namespace StabilityColours {
QColor red();
QColor amber();
QColor teal();
QColor blue();
}  // namespace StabilityColours

// One count of the summary: an icon in a tinted square, the title, a caption and
// the count, all in the tile's colour.
class StabilityMetric : public QWidget {
    Q_OBJECT

  public:
    StabilityMetric(const QString& icon, const QColor& colour, const QString& title, const QString& caption,
                    qsizetype count, QWidget* parent = nullptr);
};

// The three counts: side by side from 780 pixels of width, else one per row.
class StabilityMetricRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRowWidth = 780;
    explicit StabilityMetricRow(const StabilityOverview::Counts& counts, QWidget* parent = nullptr);
    bool isInOneRow() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QBoxLayout* layout_;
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

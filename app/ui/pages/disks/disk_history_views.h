#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/disks/disk_history_delta.h"
#include "ui/components/z_card.h"

class AppText;
class EmptyState;
class QVBoxLayout;

// A series of a disk's readings as a line through its points between two guide lines.
class Sparkline : public QWidget {
    Q_OBJECT

  public:
    Sparkline(QList<qint64> values, const QColor& colour, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<qint64> values_;
    QColor colour_;
};

// A disk's readings over the snapshots: the last value, the sparkline, the range.
class DiskTrendTile : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 146;
    DiskTrendTile(const QString& label, const QList<qint64>& values, const QString& unit,
                  const QColor& colour, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
};

// How the fill changed over one period; shows each delta in the same widgets.
class DiskHistoryPeriodCard : public ZCard {
    Q_OBJECT

  public:
    explicit DiskHistoryPeriodCard(const QString& title, QWidget* parent = nullptr);
    void showDelta(const std::optional<DiskHistoryDelta>& delta);

  private:
    AppText* missing_;
    AppText* headline_;
    AppText* line_;
};

// The paths that grew most over a delta, at most 12. Its rows are made anew
// only when the grown paths change.
class DiskHistoryGrowthCard : public ZCard {
    Q_OBJECT

  public:
    explicit DiskHistoryGrowthCard(QWidget* parent = nullptr);
    void showDelta(const std::optional<DiskHistoryDelta>& delta);

  private:
    EmptyState* empty_;
    QWidget* rows_;
    QVBoxLayout* rowLayout_;
    std::optional<QList<DiskHistoryPathGrowth>> shownGrowths_;
};

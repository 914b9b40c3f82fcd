#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/disks/disk_history_delta.h"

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

// How the fill changed over one period.
QWidget* diskHistoryPeriodCard(const QString& title, const std::optional<DiskHistoryDelta>& delta);
// The paths that grew most over DELTA, at most 12.
QWidget* diskHistoryGrowthCard(const std::optional<DiskHistoryDelta>& delta);

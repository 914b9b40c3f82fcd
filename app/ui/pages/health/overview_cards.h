#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "ui/components/composed_text.h"

class AppText;
class MaterialIconView;
class OverviewHealthRing;
class QToolButton;
class StatusPill;
class ZCard;
struct OverviewState;

// A metric of the overview as one tap target: title, icon, value, caption and
// "Подробнее". Narrower than 160 it uses smaller type.
class OverviewMetricCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kCompactWidth = 160;

    OverviewMetricCard(const QString& title, const QString& icon, const QColor& colour,
                       std::function<void()> tap, QWidget* parent = nullptr);
    bool isCompact() const { return compact_; }
    void showValue(const ComposedText& value, const QString& caption);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applySize(bool compact);

    bool compact_ = false;
    MaterialIconView* icon_;
    AppText* value_;
    AppText* caption_;
};

// The health card: the data badge, the score ring and what was found for cleanup.
class OverviewHealthCard {
  public:
    explicit OverviewHealthCard(std::function<void()> showDetails);
    ZCard* card() const { return card_; }
    void showState(const OverviewState& state);

  private:
    QWidget* buildFigures();

    ZCard* card_;
    StatusPill* badge_;
    QToolButton* info_;
    QWidget* loading_;
    QWidget* body_;
    OverviewHealthRing* ring_;
    AppText* total_;
    AppText* temporaryBytes_;
    AppText* browserBytes_;
    AppText* startupCount_;
};

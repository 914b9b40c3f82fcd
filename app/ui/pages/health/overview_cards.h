#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "domain/shell/page.h"
#include "ui/components/composed_text.h"

class AppText;
class MaterialIconView;
struct OverviewPageState;

// A metric of the overview as one tap target: title, icon, value, caption and
// "Подробнее". Narrower than 160 it uses smaller type.
class OverviewMetricCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kCompactWidth = 160;

    OverviewMetricCard(const QString& title, const QString& icon, const QColor& colour,
                       const ComposedText& value, const QString& caption, std::function<void()> tap,
                       QWidget* parent = nullptr);
    bool isCompact() const { return compact_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applySize(bool compact);

    bool compact_ = false;
    MaterialIconView* icon_;
    AppText* value_;
};

// The cards of the overview, built from its state.
namespace OverviewCards {

QWidget* health(const OverviewPageState& state, std::function<void()> showDetails);
QWidget* volumes(const OverviewPageState& state, const std::function<void(Page)>& openPage);
QWidget* smartCleanup(bool loading, std::function<void()> start);
QWidget* recommendations(const OverviewPageState& state, std::function<void()> showTemporaryFiles,
                         const std::function<void(Page)>& openPage);
QWidget* lastCheck(const OverviewPageState& state, std::function<void()> refresh,
                   const std::function<void(Page)>& openPage);

}  // namespace OverviewCards

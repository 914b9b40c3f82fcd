#pragma once

#include <QList>
#include <QWidget>

#include "domain/tools/system_tool_records.h"

class ActionButton;
class AppText;
class MaterialIconView;
class QStackedWidget;
class QVBoxLayout;
class StatusPill;
class ToolStepRow;
class ZCard;
struct SystemToolSpec;
struct ToolsSessionState;

// The tools page's plan card: a spinner while a plan is asked for, the chosen
// tool with "Подготовить план" before, and the plan (title, source, access,
// changes, steps, run button) once it came. Built once, updated in place.
class ToolPlanCard : public QWidget {
    Q_OBJECT

  public:
    // The card makes its frame, which holds it: place card() in the page.
    ToolPlanCard();

    ZCard* card() const { return card_; }
    void render(const ToolsSessionState& state, const SystemToolSpec& tool);

  signals:
    void prepareRequested();
    // The run button of the plan on show was pressed.
    void runRequested();

  private:
    QWidget* buildNoPlan();
    QWidget* buildPlan();
    void renderNoPlan(const SystemToolSpec& tool, bool busy);
    void renderPlan(const SystemToolPlan& plan, bool busy);

    QStackedWidget* stack_;
    MaterialIconView* toolIcon_ = nullptr;
    AppText* toolTitle_ = nullptr;
    ActionButton* prepare_ = nullptr;
    AppText* planTitle_ = nullptr;
    StatusPill* planSource_ = nullptr;
    AppText* access_ = nullptr;
    AppText* changes_ = nullptr;
    QVBoxLayout* stepsLayout_ = nullptr;
    QList<ToolStepRow*> steps_;
    ActionButton* run_ = nullptr;
    ZCard* card_;
};

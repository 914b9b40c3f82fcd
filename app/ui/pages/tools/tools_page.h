#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "domain/tools/system_tool_records.h"
#include "ui/components/dialog_presenter.h"
#include "ui/pages/tools/system_tool_dialogs.h"

class QVBoxLayout;
class SystemToolService;

// One tile of the tools page.
struct SystemToolSpec {
    QString title;
    QString description;
    QString icon;
    QColor accent;
    QString command;
    QString effect;
};

struct ToolsPageState {
    int selectedTool = 0;
    // While a plan is asked for or a tool runs.
    bool busy = false;
    std::optional<SystemToolPlan> plan;
};

// The allow-listed system tools: the user picks a tool, reads its dry-run plan
// and starts it; a progress dialog stands while it runs and a result dialog
// shows the outcome. Nothing runs before the plan's run button is pressed.
class ToolsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWideLayoutWidth = 900;

    // The shell makes a service for each page it builds; the page keeps it.
    explicit ToolsPage(std::shared_ptr<const SystemToolService> service,
                       DialogPresenter presenter = windowModalDialogPresenter(),
                       ElapsedClock clock = steadyElapsedClock(), QWidget* parent = nullptr);

    static const QList<SystemToolSpec>& tools();

    const ToolsPageState& state() const { return state_; }
    // Shows STATE as it stands, without asking anything (screenshots).
    void showState(ToolsPageState state);

    QCoro::Task<> requestPlan(int toolIndex);
    QCoro::Task<> runPlan(SystemToolPlan plan);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    QWidget* toolbar();
    QWidget* toolGrid();
    QWidget* toolTile(int index);
    QWidget* planCard();
    QWidget* noPlan();
    QWidget* shownPlan(const SystemToolPlan& plan);

    std::shared_ptr<const SystemToolService> service_;
    DialogPresenter presenter_;
    ElapsedClock clock_;
    ToolsPageState state_;
    std::optional<bool> renderedWide_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

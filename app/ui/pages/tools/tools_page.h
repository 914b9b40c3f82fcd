#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

#include "domain/tools/system_tool_records.h"
#include "domain/tools/tools_session.h"
#include "ui/components/dialog_presenter.h"
#include "ui/pages/tools/system_tool_dialogs.h"

class QVBoxLayout;
class SystemToolService;
class ToolPlanCard;
class ZCard;

// One tile of the tools page.
struct SystemToolSpec {
    QString title;
    QString description;
    QString icon;
    QColor accent;
    QString command;
    QString effect;
};

// The allow-listed system tools: draws its ToolsSession. The user picks a
// tool, reads its dry-run plan and starts it; a progress dialog stands while it
// runs and a result dialog shows the outcome. Nothing runs before the plan's
// run button is pressed. Its widgets are built once and updated in place.
class ToolsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWideLayoutWidth = 900;

    // The shell makes a service for each page it builds; the page keeps it.
    explicit ToolsPage(std::shared_ptr<const SystemToolService> service,
                       DialogPresenter presenter = windowModalDialogPresenter(),
                       ElapsedClock clock = steadyElapsedClock(), QWidget* parent = nullptr);

    static const QList<SystemToolSpec>& tools();

    const ToolsSessionState& state() const { return session_->state(); }
    ToolsSession& session() { return *session_; }
    // Shows STATE as it stands, without asking anything (screenshots).
    void showState(ToolsSessionState state) { session_->showState(std::move(state)); }

    QCoro::Task<> requestPlan(int toolIndex);
    QCoro::Task<> runPlan(SystemToolPlan plan);

  private:
    void buildToolbar();
    ZCard* buildToolGrid();
    ZCard* buildToolTile(int index);
    void render();

    ToolsSession* session_;
    DialogPresenter presenter_;
    ElapsedClock clock_;
    QVBoxLayout* layout_;
    QList<ZCard*> tiles_;
    ZCard* grid_ = nullptr;
    ToolPlanCard* planCard_ = nullptr;
};

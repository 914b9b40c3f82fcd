#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "domain/applications/uninstaller_state.h"
#include "ui/components/table_header.h"

class AppText;
class InstalledApplicationIcon;
class MaterialIconView;
class TickBox;

// What the uninstaller's panels ask their page to do.
struct UninstallerViewActions {
    std::function<void(const InstalledApplication&)> select;
    std::function<void(const QString& applicationId, bool ticked)> toggleBatch;
    std::function<void(const QString& residualId, bool ticked)> toggleResidual;
    std::function<void()> clickResidualHeader;
    std::function<void()> cleanCache;
    std::function<void(bool removeAllTraces)> uninstall;
};

// A row that acts on a click and is tinted while highlighted.
class UninstallerRow : public QWidget {
    Q_OBJECT

  public:
    explicit UninstallerRow(QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    // None: a click does nothing.
    void setClickAction(std::function<void()> action);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool highlighted_ = false;
    std::function<void()> onClick_;
};

// One installed application: icon, name, publisher and version, and its batch
// box (a lock when it may not be removed).
class ApplicationRow : public UninstallerRow {
    Q_OBJECT

  public:
    ApplicationRow(const UninstallerViewActions& actions, QWidget* parent = nullptr);

    void showApplication(const InstalledApplication& application, const UninstallerPageState& state);

  private:
    const UninstallerViewActions& actions_;
    InstalledApplication application_;
    InstalledApplicationIcon* icon_;
    AppText* name_;
    AppText* facts_;
    MaterialIconView* lock_;
    TickBox* box_;
};

// One residual of the plan: its box, category, place, the bridge's reason, risk and size.
class ResidualRow : public UninstallerRow {
    Q_OBJECT

  public:
    ResidualRow(const UninstallerViewActions& actions, QWidget* parent = nullptr);

    void showResidual(const ApplicationResidual& residual, const UninstallerPageState& state);

  private:
    const UninstallerViewActions& actions_;
    QString residualId_;
    // The bridge's reason, a Russian source text: the tooltip shows it whole.
    QString reasonSource_;
    TickBox* box_;
    MaterialIconView* folder_;
    AppText* category_;
    AppText* location_;
    AppText* reason_;
    AppText* blocked_;
    AppText* risk_;
    AppText* size_;
};

// The columns of the residual table: its header and its rows line up on them.
const QList<TableCellSpec>& residualColumns();

#pragma once

#include <QList>
#include <optional>

#include "domain/applications/uninstaller_state.h"
#include "ui/components/composed_text.h"
#include "ui/components/z_card.h"
#include "ui/pages/applications/uninstaller_rows.h"

class AppText;
class BusySpinner;
class QScrollArea;
class QStackedWidget;
class TickBox;

// The installed applications: a spinner while they are listed, a note when
// none is shown, else their rows. Built once; each render updates it in place.
class UninstallerListPanel : public ZCard {
    Q_OBJECT

  public:
    explicit UninstallerListPanel(const UninstallerViewActions& actions, QWidget* parent = nullptr);

    void render(const UninstallerPageState& state);
    QScrollArea* scroll() const { return scroll_; }

  private:
    const UninstallerViewActions& actions_;
    QStackedWidget* stack_;
    AppText* count_;
    QScrollArea* scroll_;
    QVBoxLayout* rowsLayout_;
    QList<ApplicationRow*> rows_;
};

// The residuals of the selected application's plan with their boxes, or why
// there are none. Built once; each render updates it in place.
class UninstallerPlanPanel : public ZCard {
    Q_OBJECT

  public:
    explicit UninstallerPlanPanel(const UninstallerViewActions& actions, QWidget* parent = nullptr);

    void render(const UninstallerPageState& state);
    QScrollArea* scroll() const { return scroll_; }

  private:
    QWidget* buildTable();
    // The note shown instead of the table, or none when the table shows.
    static std::optional<QString> noteFor(const UninstallerPageState& state);

    const UninstallerViewActions& actions_;
    QStackedWidget* stack_;
    ComposedText title_;
    BusySpinner* titleSpinner_;
    AppText* note_;
    TickBox* header_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<ResidualRow*> rows_;
};

// A muted note in the middle of a panel.
AppText* uninstallerCentredNote(const QString& text, QWidget* parent);
// The scrolling column of a panel's rows, ending in a stretch; LAYOUT receives it.
QScrollArea* uninstallerScrollingColumn(QVBoxLayout*& layout);

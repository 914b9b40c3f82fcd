#pragma once

#include <QWidget>

#include "domain/applications/uninstaller_state.h"
#include "ui/components/z_card.h"
#include "ui/pages/applications/uninstaller_rows.h"

class ActionButton;
class AppText;
class InstalledApplicationIcon;
class ImpactAnalysisBox;
class QBoxLayout;
class QScrollArea;
class QStackedWidget;
class SignatureSection;
class UninstallerDetailRow;
class WarningsSection;

// The three actions on the selected application: clean its cache, remove all
// its traces, uninstall it. Updated in place.
class UninstallerActionButtons : public QWidget {
    Q_OBJECT

  public:
    // COMPACT: side by side, and held while a plan is made.
    UninstallerActionButtons(const UninstallerViewActions& actions, bool compact, QWidget* parent = nullptr);

    void render(const UninstallerPageState& state);

  private:
    bool compact_;
    ActionButton* cache_;
    ActionButton* allTraces_;
    ActionButton* remove_;
};

// The selected application's facts, impact analysis, conditions and signature
// above its actions. Built once; each render updates it in place.
class UninstallerDetailsPanel : public ZCard {
    Q_OBJECT

  public:
    explicit UninstallerDetailsPanel(const UninstallerViewActions& actions, QWidget* parent = nullptr);

    void render(const UninstallerPageState& state);
    QScrollArea* scroll() const { return scroll_; }
    // Wide enough for its buttons in the shown language, and at least LEAST.
    int fittingWidth(int least) const;

  private:
    QWidget* buildFacts(QWidget* parent);
    void renderFacts(const UninstallerPageState& state);

    QStackedWidget* stack_;
    QScrollArea* scroll_;
    InstalledApplicationIcon* icon_;
    AppText* name_;
    AppText* version_;
    UninstallerDetailRow* publisher_;
    UninstallerDetailRow* installer_;
    UninstallerDetailRow* size_;
    UninstallerDetailRow* lastUsed_;
    UninstallerDetailRow* location_;
    UninstallerDetailRow* traces_;
    UninstallerDetailRow* categories_;
    UninstallerDetailRow* selected_;
    QStringList categoryList_;
    ImpactAnalysisBox* impact_;
    WarningsSection* warnings_;
    SignatureSection* signature_;
    UninstallerActionButtons* buttons_;
};

// Stands in for the details panel in the narrow layout: the selected
// application, what is ticked and the actions.
class UninstallerCompactActions : public ZCard {
    Q_OBJECT

  public:
    explicit UninstallerCompactActions(const UninstallerViewActions& actions, QWidget* parent = nullptr);

    void render(const UninstallerPageState& state);

  private:
    AppText* name_;
    AppText* summary_;
    UninstallerActionButtons* buttons_;
};

#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "domain/applications/application_updater_state.h"
#include "ui/components/z_card.h"

class ActionButton;
class AppText;
class InstalledApplicationIcon;
class Divider;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// What the updater's cards ask their page to do.
struct ApplicationUpdaterViewActions {
    std::function<void(const UpdateCenterApplication&)> update;
    std::function<void(const ApplicationUpdate&)> updateCask;
    std::function<void()> openAppStore;
};

// The running check: its per cent, bar and stage, updated in place at every tick.
class CheckProgressPanel : public QWidget {
    Q_OBJECT

  public:
    explicit CheckProgressPanel(QWidget* parent = nullptr);

    void showProgress(int progress, const QString& stageText);

  private:
    AppText* percent_;
    QProgressBar* bar_;
    AppText* stage_;
};

class CaskRow;
class UpdateCenterRow;

// The Homebrew Cask card, hidden while no cask can be upgraded. Built once;
// each render updates it in place.
class HomebrewCard : public ZCard {
    Q_OBJECT

  public:
    explicit HomebrewCard(const ApplicationUpdaterViewActions& actions, QWidget* parent = nullptr);

    void render(const ApplicationUpdaterState& state);
    QScrollArea* scroll() const { return scroll_; }

  private:
    const ApplicationUpdaterViewActions& actions_;
    AppText* count_;
    QScrollArea* scroll_;
    QVBoxLayout* rowsLayout_;
    QList<CaskRow*> rows_;
};

// The update center card: the check's progress, the visible applications or
// the empty state. Built once; each render updates it in place.
class UpdateCenterCard : public ZCard {
    Q_OBJECT

  public:
    explicit UpdateCenterCard(const ApplicationUpdaterViewActions& actions, QWidget* parent = nullptr);

    void render(const ApplicationUpdaterState& state);
    QScrollArea* scroll() const { return scroll_; }

  private:
    const ApplicationUpdaterViewActions& actions_;
    AppText* count_;
    QStackedWidget* stack_;
    CheckProgressPanel* progress_;
    QScrollArea* scroll_;
    QVBoxLayout* rowsLayout_;
    QList<UpdateCenterRow*> rows_;
};

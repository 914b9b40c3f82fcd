#pragma once

#include <QWidget>
#include <functional>

#include "domain/applications/application_updater_state.h"

class AppText;
class QProgressBar;
class QScrollArea;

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

// The Homebrew Cask card; null when no cask can be upgraded. SCROLL receives
// the scrolling area of its rows.
QWidget* homebrewCard(const ApplicationUpdaterState& state, const ApplicationUpdaterViewActions& actions,
                      QScrollArea*& scroll);
// The update center card: the check's progress, the visible applications or
// the empty state. PROGRESS and SCROLL receive the panel and the list's
// scrolling area (null when not shown).
QWidget* updateCenterCard(const ApplicationUpdaterState& state, const ApplicationUpdaterViewActions& actions,
                          CheckProgressPanel*& progress, QScrollArea*& scroll);

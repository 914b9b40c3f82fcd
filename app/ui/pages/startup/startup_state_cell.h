#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/startup/startup_records.h"

class QHBoxLayout;
class ToggleSwitch;

// The state cell of a startup row: a lock and "Защищено" for an entry that may
// not change; a spinner while the entry changes; otherwise a switch showing
// whether it is on. Spinner and switch cross-fade when one follows the other.
class StartupStateCell : public QWidget {
    Q_OBJECT

  public:
    // A state cell's spinner and switch hand over to each other in this time.
    static constexpr int kFadeMilliseconds = 160;

    explicit StartupStateCell(QWidget* parent = nullptr);

    // Shows ENTRY; CHANGING while it is the one being changed, IDLE while no change runs.
    void showEntry(const StartupItemResult& entry, bool changing, bool idle);

  signals:
    // The switch was flipped towards ON.
    void toggleRequested(bool on);

  private:
    // What a changeable entry's cell shows.
    struct Look {
        bool spinner = false;
        bool on = false;
        bool enabled = false;
    };

    QWidget* indicatorFor(const Look& look);
    void placeIndicator(QWidget* indicator);
    void retranslateTooltips();

    QWidget* locked_;
    QHBoxLayout* layout_;
    QWidget* indicator_ = nullptr;
    QPointer<ToggleSwitch> toggle_;
    // The key of the entry shown and the look it has; none while locked.
    QString shownKey_;
    std::optional<Look> look_;
    QString tooltip_;
};

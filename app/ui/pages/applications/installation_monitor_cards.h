#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "domain/applications/installation_monitor_records.h"
#include "ui/components/composed_text.h"
#include "ui/components/z_card.h"

class AppText;
class InstallationChangeRow;
class MaterialIconView;
class QProgressBar;
class QVBoxLayout;
struct InstallationMonitorPageState;

// The local time of a check as the status line shows it: year-month-day and
// hours:minutes:seconds with milliseconds, microseconds when not zero.
QString installationMonitorTimeText(InstallationMonitorTime time);

// Whether the monitor is live, ready or waits for a baseline, what it does, the
// number of applications and the last check, a progress bar while busy and the
// last failure in red. Built once; each render updates it in place.
class InstallationStatusCard : public ZCard {
    Q_OBJECT

  public:
    explicit InstallationStatusCard(QWidget* parent = nullptr);

    void render(const InstallationMonitorPageState& state);

  private:
    MaterialIconView* icon_;
    AppText* heading_;
    AppText* statusLine_;
    QProgressBar* bar_;
    AppText* error_;
};

// The change history of a result, newest first, or the note that there is
// none. Built once; each render updates it in place.
class InstallationChangesCard : public ZCard {
    Q_OBJECT

  public:
    explicit InstallationChangesCard(QWidget* parent = nullptr);

    void render(const std::optional<InstallationMonitorResult>& result);

  private:
    ComposedText title_;
    AppText* empty_;
    QVBoxLayout* rows_;
    QList<InstallationChangeRow*> changeRows_;
};

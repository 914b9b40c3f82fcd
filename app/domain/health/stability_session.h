#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>

#include "domain/health/stability_service.h"
#include "platform/wall_clock.h"

// What the stability page shows.
struct StabilityState {
    std::optional<StabilityReport> report;
    bool loading = true;
    QString period = QStringLiteral("7d");
    // The cards opened, by the id of their newest finding.
    QSet<QString> expanded;
};

// The stability page's state apart from its widgets: the crash and panic
// reports of a chosen period, and the opener of the system's software update
// settings. Every change emits changed(); a failure to open comes through
// noticed(). Lives while its page is shown.
class StabilitySession : public QObject {
    Q_OBJECT

  public:
    // How long the opener of the update settings may take to answer.
    static constexpr std::chrono::milliseconds kOpenerLimit{3000};

    explicit StabilitySession(const StabilityService& service, WallClock clock = systemWallClock(),
                              QObject* parent = nullptr);

    const StabilityState& state() const { return state_; }
    // Shows STATE as it stands, without collecting (screenshots).
    void showState(StabilityState state);

    // Collects the reports again; the previous report stays meanwhile, and a
    // failure shows as an unreadable report carrying the failure's text.
    QCoro::Task<> refresh();
    // Ignored while loading.
    void setPeriod(const QString& period);
    // Remembers whether the card of ID is open; the card shows it itself.
    void setExpanded(const QString& id, bool expanded);
    QCoro::Task<> openSystemUpdates();

    // The findings of the report within the chosen period; none without a report.
    QList<StabilityFinding> shownFindings() const;
    // The report's source as the badge shows it.
    QString source() const;
    // No report to list: none, or one that could not be read.
    bool isUnavailable() const;

  signals:
    void changed();
    // A text for the message bar; FAILURE marks a failure notice.
    void noticed(const QString& text, bool failure);

  private:
    const StabilityService& service_;
    WallClock clock_;
    StabilityState state_;
};

#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QWidget>
#include <chrono>
#include <optional>

#include "domain/health/stability_service.h"
#include "platform/wall_clock.h"

class ActionButton;
class QComboBox;
class QVBoxLayout;

// What the stability page shows; lives while the page is shown.
struct StabilityPageState {
    std::optional<StabilityReport> report;
    bool loading = true;
    QString period = QStringLiteral("7d");
    // The cards opened, by the id of their newest finding.
    QSet<QString> expanded;
};

// The crash and panic reports of a chosen period, counted, grouped by kind and
// application and explained, with a safe next step. Reads only; its one action
// outside the application opens the system's software update settings.
class StabilityPage : public QWidget {
    Q_OBJECT

  public:
    // How long the opener of the update settings may take to answer.
    static constexpr std::chrono::milliseconds kOpenerLimit{3000};

    explicit StabilityPage(const StabilityService& service, WallClock clock = systemWallClock(),
                           QWidget* parent = nullptr);

    // Runs the first collection.
    void start();
    const StabilityPageState& state() const { return state_; }
    // Shows STATE as it stands, without collecting (screenshots).
    void showState(StabilityPageState state);

    QCoro::Task<> refresh();
    // Ignored while loading.
    void setPeriod(const QString& period);
    QCoro::Task<> openSystemUpdates();

    QComboBox* periodBox() const { return periodBox_; }
    ActionButton* refreshButton() const { return refreshButton_; }

  private:
    void render();
    QWidget* toolbar();
    QWidget* body();
    QWidget* unavailableScreen(const QString& note);
    QWidget* resultList();
    QWidget* summaryCard(const QList<StabilityFinding>& findings);

    const StabilityService& service_;
    WallClock clock_;
    StabilityPageState state_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QComboBox* periodBox_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
};

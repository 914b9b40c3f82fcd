#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "domain/applications/application_update_records.h"

// What update-all would do, taken from the whole update center and Homebrew
// lists at the moment it starts (the search plays no part).
struct UpdateAllPlan {
    // Verified updates the application can install without an administrator.
    QList<UpdateCenterApplication> directUpdates;
    QList<ApplicationUpdate> caskUpdates;
    // Direct updates that may close their application.
    int mayCloseCount = 0;
    // Update center items that could update but need an administrator.
    int administratorCount = 0;
    int appStoreCount = 0;

    int count() const { return int(directUpdates.size() + caskUpdates.size()); }
};

// One application that update-all could not update, and the user's message why.
struct ApplicationUpdateFailure {
    QString name;
    QString message;
};

// What the application updater page shows; lives while the page is open. The
// derived lists are computed afresh on every use.
struct ApplicationUpdaterState {
    // The check's progress in per cent: where it starts, each tick, where it waits.
    static constexpr int kFirstProgress = 8;
    static constexpr int kProgressStep = 7;
    static constexpr int kLastProgress = 88;
    // From here on the check says it fetches the list.
    static constexpr int kListStageProgress = 45;

    std::optional<UpdateCenterScan> updateCenter;
    std::optional<ApplicationUpdateScan> homebrew;
    QString searchText;
    bool scanning = true;
    // A single update or update-all runs.
    bool updating = false;
    bool openingStore = false;
    int progress = 0;
    QString stageText = QStringLiteral("Подготовка проверки");
    std::optional<QString> errorMessage;

    // The update center items whose name, bundle id or publisher holds the
    // trimmed search text (ignoring letter case), in scan order.
    QList<UpdateCenterApplication> visibleItems() const;
    UpdateAllPlan updateAllPlan() const;

    // A check starts: progress 8 at its first stage, no banner.
    void beginCheck();
    // One tick of a running check: 7 more, held between 8 and 88.
    void advanceCheck();
    // The check ended (with or without a new update center list).
    void finishCheck();
};

// Could update, but only with an administrator's rights.
bool needsAdministrator(const UpdateCenterApplication& item);
// The application itself can install the verified update.
bool canUpdateDirectly(const UpdateCenterApplication& item);
// The Russian label of an item's status.
QString updateStatusLabel(const UpdateCenterApplication& item);
// Why a "check_failed" item could not be checked, by its reason code; empty
// for an empty code.
QString updateCheckFailureText(const QString& updateError);

#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "domain/updates/update_records.h"

class UpdateService;

// What the last step of an update attempt came to; the dialog says it in words.
enum class UpdateStep {
    checking,
    // Checked: the installed version is the latest.
    current,
    // Checked: a newer version is offered.
    available,
    checkFailed,
    downloading,
    downloadFailed,
    // Downloaded, with the manifest's size and SHA-256.
    verified,
    installFailed,
};

// One update attempt.
struct UpdateSessionState {
    UpdateStep step = UpdateStep::checking;
    // A newer version is offered.
    bool newer = false;
    QString latestVersion;
    // The failure's own message after checkFailed, downloadFailed and
    // installFailed; empty when a failed install has none.
    QString failure;
    // 0 to 1.
    double progress = 0;
    std::optional<UpdateInfo> info;
    std::optional<UpdateDownload> download;

    bool checking() const { return step == UpdateStep::checking; }
    bool downloading() const { return step == UpdateStep::downloading; }

    static UpdateSessionState initial();
};

// One update attempt apart from its dialog: the check for a new version, the
// verified download and the start of its installation, each a step of
// UpdateService, which does every network step and every check. Every change
// emits changed(). Results that arrive after close() or after the session is
// gone are dropped.
class UpdateSession : public QObject {
    Q_OBJECT

  public:
    // Given the result of a check already made, shows it; otherwise check()
    // starts the attempt.
    UpdateSession(const UpdateService& service, std::optional<UpdateInfo> prepared,
                  QObject* parent = nullptr);

    const UpdateSessionState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(UpdateSessionState state);
    // The update server's host, named in the messages.
    QString host() const;

    // Each does nothing while a download runs or when its step is not offered.
    void check();
    void downloadAndVerify();
    void installAndRestart();
    // The attempt's owner went away: later results are dropped.
    void close() { closed_ = true; }

  signals:
    void changed();

  private:
    QCoro::Task<> runCheck();
    QCoro::Task<> runDownload();
    void showResult(const UpdateInfo& info);

    const UpdateService& service_;
    UpdateSessionState state_ = UpdateSessionState::initial();
    bool closed_ = false;
};

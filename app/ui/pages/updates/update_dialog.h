#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>
#include <optional>

#include "domain/updates/update_records.h"
#include "ui/components/composed_text.h"

class AppText;
class BusySpinner;
class MaterialIconView;
class QProgressBar;
class QPushButton;
class QToolButton;
class UpdateMetric;
class UpdateService;
class UpdateStatusBox;

// One update attempt as the dialog shows it.
struct UpdateDialogState {
    bool checking = true;
    bool downloading = false;
    // A newer version is offered.
    bool newer = false;
    QString latestVersion;
    // The status text.
    ComposedText message;
    // 0 to 1.
    double progress = 0;
    std::optional<UpdateInfo> info;
    std::optional<UpdateDownload> download;

    static UpdateDialogState initial();
};

// The modal dialog that checks for a new version of the application, downloads
// and verifies it and starts its installation: a front end to UpdateService,
// which does every network step and every check. Opened with the result of a
// check already made, it shows that result; otherwise it checks at once.
class UpdateDialog : public QDialog {
    Q_OBJECT

  public:
    UpdateDialog(const UpdateService& service, std::optional<UpdateInfo> prepared = std::nullopt,
                 QWidget* parent = nullptr);

    const UpdateDialogState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots of each
    // state are made this way).
    void showState(const UpdateDialogState& state);

    // The actions behind the buttons.
    void check();
    void downloadAndVerify();
    void installAndRestart();

    // Closing is refused while a download runs.
    void reject() override;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    QCoro::Task<> runCheck();
    QCoro::Task<> runDownload();
    void showResult(const UpdateInfo& info);
    void render();
    void renderMainButton();
    // Icons are images in the theme's colours: drawn again when the theme changes.
    void renderIcons();

    const UpdateService& service_;
    UpdateDialogState state_ = UpdateDialogState::initial();
    // Results that arrive after the dialog was closed are dropped.
    bool closed_ = false;

    QToolButton* crossButton_ = nullptr;
    UpdateMetric* latestMetric_;
    UpdateStatusBox* statusBox_;
    QWidget* progressRow_;
    QProgressBar* progressBar_;
    AppText* progressPercent_;
    QPushButton* closeButton_;
    QPushButton* mainButton_ = nullptr;
};

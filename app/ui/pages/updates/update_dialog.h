#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "domain/updates/update_session.h"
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

// The modal dialog that checks for a new version of the application, downloads
// and verifies it and starts its installation: draws its UpdateSession, which
// goes with it. Opened with the result of a check already made, it shows that
// result; otherwise it checks at once.
class UpdateDialog : public QDialog {
    Q_OBJECT

  public:
    UpdateDialog(const UpdateService& service, std::optional<UpdateInfo> prepared = std::nullopt,
                 QWidget* parent = nullptr);

    UpdateSession& session() { return *session_; }
    const UpdateSessionState& state() const { return session_->state(); }
    // Shows STATE as it stands, without running anything (screenshots of each
    // state are made this way).
    void showState(UpdateSessionState state) { session_->showState(std::move(state)); }

    // Closing is refused while a download runs.
    void reject() override;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    // What the status box says about the session's last step.
    ComposedText message() const;
    void render();
    void renderMainButton();
    // Icons are images in the theme's colours: drawn again when the theme changes.
    void renderIcons();

    UpdateSession* session_;

    QToolButton* crossButton_ = nullptr;
    UpdateMetric* latestMetric_;
    UpdateStatusBox* statusBox_;
    QWidget* progressRow_;
    QProgressBar* progressBar_;
    AppText* progressPercent_;
    QPushButton* closeButton_;
    QPushButton* mainButton_ = nullptr;
};

#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "domain/updates/installer_session.h"

class AppText;
class BusySpinner;
class InstallerModeCard;
class InstallerOptionRow;
class InstallerProgressBar;
class MaterialIconView;
class QBoxLayout;
class QCheckBox;
class QPushButton;
class QStackedWidget;

// The small setup window shown instead of the main interface while an external
// installer runs: draws its InstallerSession (the installation mode and
// options, then the installer's progress and the start of the installed
// application), which goes with it. Its texts are Russian only.
class InstallerLauncher : public QWidget {
    Q_OBJECT

  public:
    InstallerLauncher(std::optional<QString> choicesPath, std::optional<QString> progressPath,
                      InstallerEnvironment environment = InstallerEnvironment::ofThisProcess(),
                      QWidget* parent = nullptr);

    InstallerSession& session() { return *session_; }
    const InstallerSessionState& state() const { return session_->state(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildChoiceScreen();
    QWidget* buildProgressScreen();
    void render();
    void renderChoiceScreen();
    void renderProgressScreen();

    InstallerSession* session_;

    QStackedWidget* screens_;
    QBoxLayout* modeCards_;
    InstallerModeCard* installCard_;
    InstallerModeCard* portableCard_;
    QList<InstallerOptionRow*> optionRows_;
    AppText* choiceError_;
    QPushButton* cancelButton_;
    QPushButton* continueButton_;
    BusySpinner* continueSpinner_;

    MaterialIconView* stateIcon_;
    AppText* heading_;
    AppText* line_;
    InstallerProgressBar* progressBar_;
    AppText* progressLabel_;
    QWidget* finishArea_;
    QCheckBox* startNow_;
    QPushButton* finishButton_;
    BusySpinner* finishSpinner_;
    AppText* progressError_;
    AppText* progressWarning_;
};

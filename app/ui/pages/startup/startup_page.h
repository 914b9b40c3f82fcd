#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "domain/startup/startup_session.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/prompt_presenter.h"

class ActionButton;
class MetricBox;
class QVBoxLayout;
class SourceBadge;
class StartupClient;
class StartupDetails;
class StartupTable;
class StatusPill;

// The programs and launchd jobs that start at log-in: draws its StartupSession
// (search, details, one by one or bulk enabling and disabling, removal,
// revealing the file, adding a program or file), asks before a change and
// tells how it ended. Its widgets are built once and updated in place when the
// session changes. One change at a time; every control that would start
// another is disabled meanwhile.
class StartupPage : public QWidget {
    Q_OBJECT

  public:
    explicit StartupPage(const StartupClient& client, const PromptPresenter& prompts = modalPrompts(),
                         DialogPresenter presenter = windowModalDialogPresenter(), QWidget* parent = nullptr);

    // Runs the first listing.
    void start();
    StartupSession& session() { return *session_; }
    const StartupSessionState& state() const { return session_->state(); }
    // Shows STATE as it stands, without listing (screenshots).
    void showState(StartupSessionState state) { session_->showState(std::move(state)); }

    QList<StartupItemResult> visibleItems() const { return session_->visibleItems(); }
    QStringList selectableKeys() const { return session_->selectableKeys(); }
    void setQuery(const QString& query) { session_->setQuery(query); }
    void selectRow(int visibleIndex) { session_->selectRow(visibleIndex); }
    void tickRow(const QString& key, bool ticked, bool shift) { session_->tickRow(key, ticked, shift); }
    void tickAll(bool ticked) { session_->tickAll(ticked); }

    QCoro::Task<> scan();
    QCoro::Task<> changeStartup(StartupItemResult entry, bool enabled);
    QCoro::Task<> changeSelectedStartup(bool enabled);
    QCoro::Task<> removeStartup(StartupItemResult entry);
    QCoro::Task<> openStartupLocation(StartupItemResult entry);
    QCoro::Task<> addStartup();

    // "5 сек." below a minute, "1 мин. 5 сек." from then on, in the page's language.
    QString formatBootDuration(qint64 milliseconds) const;

  private:
    void buildToolbar();
    QWidget* buildBadges();
    void render();
    void renderToolbar();
    void showBootTime();
    // True when the page may go on after asking: the user confirmed and no change started meanwhile.
    QCoro::Task<bool> confirmed(PromptRequest question);
    void showFailure(const QString& message);

    const StartupClient& client_;
    StartupSession* session_;
    const PromptPresenter& prompts_;
    DialogPresenter presenter_;
    QVBoxLayout* layout_;
    SourceBadge* sourceBadge_ = nullptr;
    StatusPill* bootTime_ = nullptr;
    ActionButton* addButton_ = nullptr;
    ActionButton* disableButton_ = nullptr;
    ActionButton* enableButton_ = nullptr;
    MetricBox* totalMetric_ = nullptr;
    MetricBox* enabledMetric_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
    StartupTable* table_;
    StartupDetails* details_;
};

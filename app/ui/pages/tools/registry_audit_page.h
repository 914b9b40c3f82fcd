#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/tools/registry_audit_session.h"

class ActionButton;
class AppText;
class BusySpinner;
class PromptPresenter;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;
class RegistryIssueRow;
class TickBox;

// The audit of damaged uninstall registrations: draws its RegistryAuditSession,
// built once and updated in place. On this system the audit finds nothing, so
// the page ends in its empty state and its repair stays disabled.
class RegistryAuditPage : public QWidget {
    Q_OBJECT

  public:
    RegistryAuditPage(const RegistryAuditService& service, const PromptPresenter& prompts,
                      QWidget* parent = nullptr);

    void start();
    bool loading() const { return session_->state().loading; }
    int issueCount() const { return session_->issueCount(); }
    std::optional<QString> errorText() const { return session_->state().errorText; }
    RegistryAuditSession& session() { return *session_; }

    // Entry points of user actions; no error escapes them.
    QCoro::Task<> scan();
    QCoro::Task<> repairSelected();

  private:
    void buildToolbar(QVBoxLayout* layout);
    void buildProgress(QVBoxLayout* layout);
    QWidget* buildIssuesPage();
    void buildCard(QVBoxLayout* layout);
    void render();
    void renderIssues();

    RegistryAuditSession* session_;
    const PromptPresenter& prompts_;

    ActionButton* rescanButton_ = nullptr;
    ActionButton* repairButton_ = nullptr;
    QWidget* progress_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    AppText* checkingText_ = nullptr;
    QWidget* errorBox_ = nullptr;
    AppText* errorLabel_ = nullptr;
    AppText* count_ = nullptr;
    QStackedWidget* body_ = nullptr;
    TickBox* selectAll_ = nullptr;
    QVBoxLayout* issueRows_ = nullptr;
    QList<RegistryIssueRow*> rows_;
};

#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/cleanup/row_selection_controller.h"
#include "domain/tools/registry_audit_service.h"

class ActionButton;
class AppText;
class BusySpinner;
class PromptPresenter;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;
class TickBox;

// The audit of damaged uninstall registrations. On this system the audit finds
// nothing, so the page ends in its empty state and its repair stays disabled.
class RegistryAuditPage : public QWidget {
    Q_OBJECT

  public:
    RegistryAuditPage(const RegistryAuditService& service, const PromptPresenter& prompts,
                      QWidget* parent = nullptr);

    void start();
    bool loading() const { return loading_; }
    int issueCount() const { return result_ ? int(result_->issues.size()) : 0; }
    std::optional<QString> errorText() const { return errorText_; }

    // Entry points of user actions; no error escapes them.
    QCoro::Task<> scan();
    QCoro::Task<> repairSelected();

  private:
    QList<RegistryAuditIssue> selectedIssues() const;
    QStringList issueKeys() const;
    void render();
    void renderIssues();

    const RegistryAuditService& service_;
    const PromptPresenter& prompts_;
    RowSelectionController selection_;
    std::optional<RegistryAuditResult> result_;
    bool loading_ = true;
    bool repairing_ = false;
    int repaired_ = 0;
    int repairTotal_ = 0;
    QString checking_;
    std::optional<QString> errorText_;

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
};

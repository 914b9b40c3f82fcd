#include "ui/pages/tools/registry_audit_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "bridge/coded_error.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/prompt_presenter.h"
#include "ui/components/source_badge.h"
#include "ui/components/tick_box.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace {

enum AuditBodyPage { AuditLoadingPage, AuditIssuesPage, AuditEmptyPage };

const QColor kAuditErrorColour(0xB3, 0x3A, 0x3A);

QWidget* auditErrorBox(AppText** label, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("auditError"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#auditError { background: rgba(179, 58, 58, 0.14); border: 1px solid "
                       "rgba(179, 58, 58, 0.6); border-radius: 8px; }"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    TextStyle style;
    style.fontSize = 12;
    style.colour = kAuditErrorColour;
    *label = new AppText(QString(), style, box);
    layout->addWidget(*label);
    return box;
}

}  // namespace

RegistryAuditPage::RegistryAuditPage(const RegistryAuditService& service, const PromptPresenter& prompts,
                                     QWidget* parent)
    : QWidget(parent), service_(service), prompts_(prompts) {
    setObjectName(QStringLiteral("registryAuditPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    rescanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                     QStringLiteral("Повторить аудит"));
    rescanButton_->setObjectName(QStringLiteral("rescanButton"));
    connect(rescanButton_, &QAbstractButton::clicked, this, [this] { scan(); });
    repairButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("build"), QString());
    repairButton_->setObjectName(QStringLiteral("repairButton"));
    connect(repairButton_, &QAbstractButton::clicked, this, [this] { repairSelected(); });
    layout->addWidget(
        new PageToolbar(new SourceBadge(QStringLiteral("core"), true), {rescanButton_, repairButton_}, this));

    progress_ = new QWidget(this);
    auto* progress = new QVBoxLayout(progress_);
    progress->setContentsMargins(0, 0, 0, 0);
    progressBar_ = new QProgressBar(progress_);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(6);
    progress->addWidget(progressBar_);
    checkingText_ = new AppText(QString(), muted(11), progress_);
    checkingText_->setTranslate(false);
    progress->addWidget(checkingText_);
    layout->addWidget(progress_);

    errorBox_ = auditErrorBox(&errorLabel_, this);
    layout->addWidget(errorBox_);

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    body_ = new QStackedWidget(content);
    auto* loadingPage = new QWidget(body_);
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(new BusySpinner(28, loadingPage), 0, Qt::AlignCenter);
    body_->addWidget(loadingPage);
    auto* issuesPage = new QWidget(body_);
    auto* issues = new QVBoxLayout(issuesPage);
    issues->setContentsMargins(0, 0, 0, 0);
    auto* selectAllRow = new QHBoxLayout();
    selectAll_ = new TickBox(issuesPage);
    connect(selectAll_, &TickBox::toggledByUser, this, [this](bool ticked) {
        selection_.toggleAll(issueKeys(), ticked);
        render();
    });
    selectAllRow->addWidget(selectAll_);
    selectAllRow->addWidget(new AppText(QStringLiteral("Выбрать все подтверждённые записи"), issuesPage), 1);
    issues->addLayout(selectAllRow);
    auto* rowsHolder = new QWidget();
    issueRows_ = new QVBoxLayout(rowsHolder);
    issueRows_->setContentsMargins(0, 0, 0, 0);
    issueRows_->addStretch(1);
    issues->addWidget(transparentScroll(rowsHolder), 1);
    body_->addWidget(issuesPage);
    auto* empty = new AppText(QStringLiteral("Повреждённых записей удаления не найдено.\nKalvor не помечает "
                                             "произвольные ключи как «мусор»."),
                              muted(13), body_);
    empty->setObjectName(QStringLiteral("auditEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    body_->addWidget(empty);
    column->addWidget(body_, 1);
    auto* card = new ZCard(content, this);
    card->setTitle(QStringLiteral("Безопасный аудит записей удаления"));
    card->setIcon(QStringLiteral("fact_check"));
    count_ = new AppText(QString(), muted(12));
    count_->setTranslate(false);
    count_->setObjectName(QStringLiteral("auditCount"));
    card->setTrailing(count_);
    layout->addWidget(card, 1);
    render();
}

void RegistryAuditPage::start() { scan(); }

QStringList RegistryAuditPage::issueKeys() const {
    QStringList keys;
    if (result_) {
        for (const RegistryAuditIssue& issue : result_->issues) keys.append(issue.key);
    }
    return keys;
}

QList<RegistryAuditIssue> RegistryAuditPage::selectedIssues() const {
    QList<RegistryAuditIssue> selected;
    if (!result_) return selected;
    for (const RegistryAuditIssue& issue : result_->issues) {
        if (selection_.contains(issue.key)) selected.append(issue);
    }
    return selected;
}

QCoro::Task<> RegistryAuditPage::scan() {
    const QPointer<RegistryAuditPage> alive(this);
    loading_ = true;
    errorText_.reset();
    render();
    try {
        const RegistryAuditResult result = co_await service_.scan();
        if (!alive) co_return;
        result_ = result;
        selection_.retain(issueKeys());
    } catch (const CodedError& error) {
        if (!alive) co_return;
        errorText_ = error.message();
    }
    loading_ = false;
    render();
}

QCoro::Task<> RegistryAuditPage::repairSelected() {
    const QList<RegistryAuditIssue> selected = selectedIssues();
    if (selected.isEmpty() || repairing_) co_return;
    const QPointer<RegistryAuditPage> alive(this);
    const int total = int(selected.size());
    ComposedText question(QStringLiteral(
        "Для каждой записи Kalvor повторит аудит, экспортирует точную ветку в REG-файл и только затем удалит "
        "её "
        "из списка установленных программ. Файлы программ и произвольные ключи реестра не затрагиваются."));
    const PromptRequest request{
        QStringLiteral("Исправить записи (") + QString::number(total) + QStringLiteral(")?"), question,
        QStringLiteral("Отмена"), QStringLiteral("Создать копии и исправить"),
        QStringLiteral("settings_backup_restore")};
    const bool confirmed = co_await prompts_.ask(this, request);
    if (!confirmed || !alive) co_return;
    repairing_ = true;
    repaired_ = 0;
    repairTotal_ = total;
    checking_ = selected.first().displayName;
    errorText_.reset();
    render();
    QStringList messages;
    int repaired = 0;
    try {
        const RegistryRepairOutcome outcome = co_await service_.repairAll();
        repaired = std::clamp(outcome.removed, 0, total);
        if (outcome.failed > 0 || repaired < total) {
            for (const QString& message : outcome.messages) {
                if (!message.isEmpty()) messages.append(message);
            }
            if (messages.isEmpty())
                messages.append(QStringLiteral("Часть записей не прошла повторную проверку."));
        }
    } catch (const CodedError& error) {
        messages.append(error.message());
        repaired = 0;
    }
    if (!alive) co_return;
    repairing_ = false;
    repaired_ = total;
    checking_.clear();
    selection_.clear();
    if (!messages.isEmpty()) errorText_ = messages.join(QLatin1Char('\n'));
    render();
    if (messages.isEmpty()) {
        MessageBar::show(
            this, ComposedText(QStringLiteral("Резервные копии созданы, выбранные записи исправлены.")),
            MessageBar::Kind::Success);
    } else {
        ComposedText notice(QStringLiteral("Исправлено "));
        notice.addValue(QString::number(repaired))
            .add(QStringLiteral(" из "))
            .addValue(QString::number(total))
            .add(QStringLiteral(". Остальные записи не изменены."));
        MessageBar::show(this, notice, MessageBar::Kind::Warning);
    }
    co_await scan();
}

void RegistryAuditPage::render() {
    const QList<RegistryAuditIssue> selected = selectedIssues();
    rescanButton_->setEnabled(!loading_ && !repairing_);
    ComposedText repairLabel(QStringLiteral("Исправить выбранные ("));
    repairLabel.addValue(QString::number(selected.size()) + QLatin1Char(')'));
    repairButton_->setLabel(repairLabel);
    repairButton_->setEnabled(!selected.isEmpty() && !repairing_);
    progress_->setVisible(repairing_);
    progressBar_->setRange(0, std::max(1, repairTotal_));
    progressBar_->setValue(repaired_);
    checkingText_->setText(
        ComposedText(QStringLiteral("Проверяем: ")).addValue(checking_).shownIn(checkingText_));
    errorBox_->setVisible(errorText_.has_value());
    errorLabel_->setText(errorText_.value_or(QString()));
    count_->setText(QString::number(issueCount()));
    if (loading_) {
        body_->setCurrentIndex(AuditLoadingPage);
        return;
    }
    if (issueCount() == 0) {
        body_->setCurrentIndex(AuditEmptyPage);
        return;
    }
    renderIssues();
    body_->setCurrentIndex(AuditIssuesPage);
}

void RegistryAuditPage::renderIssues() {
    const QStringList keys = issueKeys();
    selectAll_->setCheckState(selection_.someSelected(keys)  ? Qt::PartiallyChecked
                              : selection_.allSelected(keys) ? Qt::Checked
                                                             : Qt::Unchecked);
    selectAll_->setEnabled(!repairing_);
    while (issueRows_->count() > 1) {
        QLayoutItem* item = issueRows_->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int index = 0; index < result_->issues.size(); ++index) {
        const RegistryAuditIssue& issue = result_->issues.at(index);
        auto* row = new QWidget(issueRows_->parentWidget());
        auto* line = new QHBoxLayout(row);
        auto* box = new TickBox(row);
        box->setCheckState(selection_.contains(issue.key) ? Qt::Checked : Qt::Unchecked);
        box->setEnabled(!repairing_);
        connect(box, &TickBox::toggledByUser, this, [this, key = issue.key, keys](bool ticked) {
            selection_.toggle(keys, key, ticked, false);
            render();
        });
        line->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        auto* name = new AppText(issue.displayName, row);
        name->setTranslate(false);
        texts->addWidget(name);
        ComposedText details;
        details.addValue(issue.reason + QLatin1Char('\n')).add(QStringLiteral("Издатель: "));
        if (issue.publisher.isEmpty()) {
            details.add(QStringLiteral("не указан"));
        } else {
            details.addValue(issue.publisher);
        }
        auto* reason = new AppText(QString(), muted(11), row);
        reason->setTranslate(false);
        reason->setText(details.shownIn(reason));
        texts->addWidget(reason);
        line->addLayout(texts, 1);
        issueRows_->insertWidget(index, row);
    }
}

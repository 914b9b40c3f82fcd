/*
 * Draws the state of a RegistryAuditSession and passes the user's actions back to it. The
 * constructor builds the fixed widgets once, then render() rewrites them from the state whenever
 * the session signals a change, so the click handlers don't touch the list, count or buttons
 * themselves. Scans and repairs are coroutines that wait on the session, and their progress
 * reaches the page through that same signal. Rows of the list are kept between renders and filled
 * with whichever issue stands at their index.
 */
#include "ui/pages/tools/registry_audit_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/prompt_presenter.h"
#include "ui/components/reused_rows.h"
#include "ui/components/source_badge.h"
#include "ui/components/tick_box.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace {

// Indexes into body_, so the order must match the addWidget() calls in buildCard(): spinner 0,
// issues 1, empty text 2.
enum AuditBodyPage { AuditLoadingPage, AuditIssuesPage, AuditEmptyPage };

// The same red as the frame in auditErrorBox(): 0xB3 is 179 and 0x3A is 58, so a change here needs
// one in the style sheet too.
const QColor kAuditErrorColour(0xB3, 0x3A, 0x3A);

// Returns the frame and hands its label back through LABEL, since render() shows or hides the one
// and writes the other. The id selector keeps the border and background off the label inside.
QWidget* auditErrorBox(AppText** label, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("auditError"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#auditError { background: rgba(179, 58, 58, 0.14); border: 1px solid "
                       "rgba(179, 58, 58, 0.6); border-radius: 8px; }"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    *label = new AppText(QString(), TextStyle{.fontSize = 12, .colour = kAuditErrorColour}, box);
    layout->addWidget(*label);
    return box;
}

}  // namespace

// One entry found by the audit: its box, name, reason and publisher.
class RegistryIssueRow : public QWidget {
  public:
    // The slot reads key_ when the box is toggled, not when it is connected, so a reused row
    // toggles the issue it shows now. SESSION is captured by reference and must outlive that
    // connection's use.
    RegistryIssueRow(RegistryAuditSession& session, QWidget* parent) : QWidget(parent) {
        auto* line = new QHBoxLayout(this);
        box_ = new TickBox(this);
        connect(box_, &TickBox::toggledByUser, this,
                [this, &session](bool ticked) { session.toggleIssue(key_, ticked); });
        line->addWidget(box_, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        name_ = new AppText(QString(), this);
        name_->setTranslate(false);
        texts->addWidget(name_);
        reason_ = new AppText(QString(), muted(11), this);
        reason_->setTranslate(false);
        texts->addWidget(reason_);
        line->addLayout(texts, 1);
    }

    void showIssue(const RegistryAuditIssue& issue, bool ticked, bool enabled) {
        key_ = issue.key;
        box_->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        box_->setEnabled(enabled);
        name_->setText(issue.displayName);
        ComposedText details;
        // A reason X without a publisher gives X, a line break and "Издатель: не указан"; a known
        // publisher goes in as a plain value.
        details.addValue(issue.reason + QLatin1Char('\n')).add(QStringLiteral("Издатель: "));
        if (issue.publisher.isEmpty()) {
            details.add(QStringLiteral("не указан"));
        } else {
            details.addValue(issue.publisher);
        }
        reason_->setText(details);
    }

  private:
    QString key_;
    TickBox* box_;
    AppText* name_;
    AppText* reason_;
};

// The widgets are built before the first render(), which writes to them without testing for null.
// That first call is made by hand to draw the session's starting state. PROMPTS is kept as a
// reference and must outlive the page.
RegistryAuditPage::RegistryAuditPage(const RegistryAuditService& service, const PromptPresenter& prompts,
                                     QWidget* parent)
    : QWidget(parent), session_(new RegistryAuditSession(service, this)), prompts_(prompts) {
    setObjectName(QStringLiteral("registryAuditPage"));
    auto* layout = columnLayout(this, 16);
    buildToolbar(layout);
    buildProgress(layout);
    errorBox_ = auditErrorBox(&errorLabel_, this);
    layout->addWidget(errorBox_);
    buildCard(layout);
    connect(session_, &RegistryAuditSession::changed, this, &RegistryAuditPage::render);
    render();
}

void RegistryAuditPage::buildToolbar(QVBoxLayout* layout) {
    rescanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                     QStringLiteral("Повторить аудит"));
    rescanButton_->setObjectName(QStringLiteral("rescanButton"));
    // The returned task is dropped here: a QCoro task starts at once and runs on without its
    // handle.
    connect(rescanButton_, &QAbstractButton::clicked, this, [this] { scan(); });
    repairButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("build"), QString());
    repairButton_->setObjectName(QStringLiteral("repairButton"));
    connect(repairButton_, &QAbstractButton::clicked, this, [this] { repairSelected(); });
    layout->addWidget(
        new PageToolbar(new SourceBadge(QStringLiteral("core"), true), {rescanButton_, repairButton_}, this));
}

void RegistryAuditPage::buildProgress(QVBoxLayout* layout) {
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
}

QWidget* RegistryAuditPage::buildIssuesPage() {
    auto* issuesPage = new QWidget();
    auto* issues = new QVBoxLayout(issuesPage);
    issues->setContentsMargins(0, 0, 0, 0);
    auto* selectAllRow = new QHBoxLayout();
    selectAll_ = new TickBox(issuesPage);
    connect(selectAll_, &TickBox::toggledByUser, session_, &RegistryAuditSession::toggleAll);
    selectAllRow->addWidget(selectAll_);
    selectAllRow->addWidget(new AppText(QStringLiteral("Выбрать все подтверждённые записи"), issuesPage), 1);
    issues->addLayout(selectAllRow);
    auto* rowsHolder = new QWidget();
    issueRows_ = new QVBoxLayout(rowsHolder);
    issueRows_->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last and takes the spare height; rows are inserted by index before it and
    // so keep to the top.
    issueRows_->addStretch(1);
    issues->addWidget(transparentScroll(rowsHolder), 1);
    return issuesPage;
}

void RegistryAuditPage::buildCard(QVBoxLayout* layout) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    body_ = new QStackedWidget(content);
    body_->addWidget(centredSpinner(28));
    body_->addWidget(buildIssuesPage());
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
}

void RegistryAuditPage::start() { scan(); }

// Nothing of the page is touched after the wait, because the changed signal has render() draw the
// outcome; hence no check that the page still exists.
QCoro::Task<> RegistryAuditPage::scan() {
    QCoro::Task<> auditing = session_->scan();
    co_await std::move(auditing);
}

// Asks, repairs, reports and scans again. A coroutine doesn't keep its object alive, so ALIVE is
// tested after the prompt and after the repair, before the page is used again.
QCoro::Task<> RegistryAuditPage::repairSelected() {
    const QList<RegistryAuditIssue> selected = session_->selectedIssues();
    // A second start during a repair ends here, as does one with nothing selected.
    if (selected.isEmpty() || session_->state().repairing) co_return;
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
    QCoro::Task<RegistryRepairEnd> repairing = session_->repairSelected();
    const RegistryRepairEnd end = co_await std::move(repairing);
    if (!alive) co_return;
    // An empty message list is taken as full success. Otherwise only the counts are shown, as in
    // "Исправлено 2 из 3" for two repaired of three.
    if (end.messages.isEmpty()) {
        MessageBar::show(
            this, ComposedText(QStringLiteral("Резервные копии созданы, выбранные записи исправлены.")),
            MessageBar::Kind::Success);
    } else {
        ComposedText notice(QStringLiteral("Исправлено "));
        notice.addValue(QString::number(end.repaired))
            .add(QStringLiteral(" из "))
            .addValue(QString::number(end.total))
            .add(QStringLiteral(". Остальные записи не изменены."));
        MessageBar::show(this, notice, MessageBar::Kind::Warning);
    }
    // Runs after a partial repair as well, so the list doesn't go on showing the findings from
    // before.
    co_await scan();
}

// Derives everything from the session's state and keeps none of its own. The error box is set
// apart from the body, so an error can stand over the list, the empty text or the spinner.
void RegistryAuditPage::render() {
    const RegistryAuditState& state = session_->state();
    const QList<RegistryAuditIssue> selected = session_->selectedIssues();
    rescanButton_->setEnabled(!state.loading && !state.repairing);
    ComposedText repairLabel(QStringLiteral("Исправить выбранные ("));
    repairLabel.addValue(QString::number(selected.size()) + QLatin1Char(')'));
    repairButton_->setLabel(repairLabel);
    repairButton_->setEnabled(!selected.isEmpty() && !state.repairing);
    progress_->setVisible(state.repairing);
    // A range of 0 to 0 would turn the bar into a moving busy bar, so a total of 0 becomes 1. The
    // range is set first because QProgressBar ignores a value outside it.
    progressBar_->setRange(0, std::max(1, state.repairTotal));
    progressBar_->setValue(state.repaired);
    checkingText_->setText(
        ComposedText(QStringLiteral("Проверяем: ")).addValue(state.checking).shownIn(checkingText_));
    errorBox_->setVisible(state.errorText.has_value());
    errorLabel_->setText(state.errorText.value_or(QString()));
    count_->setText(QString::number(issueCount()));
    if (state.loading) {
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

// Reads state.result without a test, so it may be called only once render() has found a count
// other than zero. While a repair runs the boxes are disabled, which keeps the user from changing
// the selection under it.
void RegistryAuditPage::renderIssues() {
    const RegistryAuditState& state = session_->state();
    const QStringList keys = session_->issueKeys();
    // The partial mark is tested first and so wins; with neither some nor all selected the box is
    // empty.
    selectAll_->setCheckState(state.selection.someSelected(keys)  ? Qt::PartiallyChecked
                              : state.selection.allSelected(keys) ? Qt::Checked
                                                                  : Qt::Unchecked);
    selectAll_->setEnabled(!state.repairing);
    const QList<RegistryAuditIssue>& issues = state.result->issues;
    reuseRows(rows_, issues.size(), [this](int index) {
        auto* row = new RegistryIssueRow(*session_, issueRows_->parentWidget());
        issueRows_->insertWidget(index, row);
        return row;
    });
    // Each row gets its key, texts and tick anew, since the issue at an index can differ from the
    // last render; show() brings back a row that was hidden.
    for (int index = 0; index < issues.size(); ++index) {
        const RegistryAuditIssue& issue = issues.at(index);
        rows_.at(index)->showIssue(issue, state.selection.contains(issue.key), !state.repairing);
        rows_.at(index)->show();
    }
}

#include "ui/pages/applications/uninstaller_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <exception>

#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/composed_text.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/shift_selection.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/applications/application_page_parts.h"
#include "ui/pages/applications/uninstaller_views.h"

namespace {

constexpr int kListColumnWidth = 330;
constexpr int kDetailsColumnWidth = 280;
constexpr int kNarrowListHeight = 430;
constexpr int kNarrowPlanHeight = 560;

}  // namespace

UninstallerPage::UninstallerPage(std::shared_ptr<const ApplicationService> service, DialogPresenter presenter,
                                 QWidget* parent)
    : QWidget(parent),
      service_(std::move(service)),
      presenter_(std::move(presenter)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("uninstallerPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
    layout_->addWidget(toolbar());
    render();
}

void UninstallerPage::start() { guarded(scan()); }

void UninstallerPage::showState(UninstallerPageState state) {
    state_ = std::move(state);
    render();
}

QWidget* UninstallerPage::toolbar() {
    badge_ = new SourceBadge(QStringLiteral("pending"), true);
    search_ = applicationSearchField();
    connect(search_, &QLineEdit::textChanged, this, &UninstallerPage::setSearchText);
    selectAll_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("select_all"),
                                  QStringLiteral("Выбрать всё"));
    selectAll_->setObjectName(QStringLiteral("selectAllButton"));
    connect(selectAll_, &QAbstractButton::clicked, this, &UninstallerPage::toggleAllVisible);
    batchButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("delete_sweep"), QString());
    batchButton_->setObjectName(QStringLiteral("batchUninstallButton"));
    connect(batchButton_, &QAbstractButton::clicked, this, [this] { guarded(uninstallSelected()); });
    refreshButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("refresh"),
                                      QStringLiteral("Обновить список"));
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { guarded(scan()); });
    return new PageToolbar(badge_, {search_, selectAll_, batchButton_, refreshButton_});
}

void UninstallerPage::updateToolbar() {
    badge_->setSource(state_.scanning ? QStringLiteral("pending")
                      : state_.scan   ? state_.scan->source
                                      : QStringLiteral("unavailable"),
                      true);
    const QStringList visible = state_.selectableVisibleApplicationIds();
    const bool allTicked = !visible.isEmpty() && state_.batchSelection.allSelected(visible);
    selectAll_->setLabel(
        ComposedText(allTicked ? QStringLiteral("Снять выбор") : QStringLiteral("Выбрать всё")));
    selectAll_->setEnabled(!state_.scanning && !state_.busy && !visible.isEmpty());
    const qsizetype batchCount = state_.selectedBatchApplications().size();
    batchButton_->setLabel(
        ComposedText(QStringLiteral("Удалить выбранные (")).addValue(QString::number(batchCount) + ")"));
    batchButton_->setEnabled(batchCount > 0 && !state_.busy);
    refreshButton_->setEnabled(!state_.scanning && !state_.busy);
    if (search_->text() != state_.searchText) search_->setText(state_.searchText);
}

bool UninstallerPage::isWide() const { return width() >= kWideLayoutWidth; }

void UninstallerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isWide() != renderedWide_) render();
}

void UninstallerPage::render() {
    updateToolbar();
    const int listScroll = scrollValue(listScroll_);
    const int residualScroll = scrollValue(residualScroll_);
    const int detailsScroll = scrollValue(detailsScroll_);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (state_.busy && state_.batchTotal > 0) {
        auto* progress = new QProgressBar(body);
        progress->setObjectName(QStringLiteral("batchProgress"));
        progress->setRange(0, state_.batchTotal);
        progress->setValue(state_.batchIndex);
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        column->addWidget(progress);
        const int shown = std::min(state_.batchIndex + 1, state_.batchTotal);
        auto* line = new AppText(QString(), muted(12), body);
        line->setObjectName(QStringLiteral("batchLine"));
        line->setTranslate(false);
        const ComposedText text = ComposedText(QStringLiteral("Удаление "))
                                      .addValue(QString::number(shown))
                                      .add(QStringLiteral(" из "))
                                      .addValue(QString::number(state_.batchTotal) + QStringLiteral(" · ") +
                                                state_.batchCurrentName);
        bindTranslation(line, [line, text] { line->setText(text.shownIn(line)); });
        column->addWidget(line);
    }
    if (state_.errorMessage) column->addWidget(applicationErrorBanner(*state_.errorMessage, body));
    column->addWidget(panels(), 1);
    restoreScroll(listScroll_, listScroll);
    restoreScroll(residualScroll_, residualScroll);
    restoreScroll(detailsScroll_, detailsScroll);
    if (body_ != nullptr) {
        // The item that held the old widget is handed back for the caller to delete.
        delete layout_->replaceWidget(body_, body);
        body_->deleteLater();
        body_->hide();
    } else {
        layout_->addWidget(body, 1);
    }
    body_ = body;
}

QWidget* UninstallerPage::panels() {
    renderedWide_ = isWide();
    const QPointer<UninstallerPage> alive(this);
    UninstallerViewActions actions;
    actions.select = [alive](const InstalledApplication& application) {
        if (alive && !alive->state_.busy) alive->guarded(alive->selectApplication(application));
    };
    actions.toggleBatch = [alive](const QString& id, bool ticked) {
        if (alive) alive->toggleBatch(id, ticked, shiftSelectionPressed());
    };
    actions.toggleResidual = [alive](const QString& id, bool ticked) {
        if (alive) alive->toggleResidual(id, ticked, shiftSelectionPressed());
    };
    actions.clickResidualHeader = [alive] {
        if (alive) alive->clickResidualHeader();
    };
    actions.cleanCache = [alive] {
        if (alive) alive->guarded(alive->cleanApplicationCache());
    };
    actions.uninstall = [alive](bool removeAllTraces) {
        if (alive) alive->guarded(alive->uninstall(removeAllTraces));
    };

    QScrollArea* listScroll = nullptr;
    QScrollArea* residualScroll = nullptr;
    QScrollArea* detailsScroll = nullptr;
    QWidget* list = uninstallerApplicationList(state_, actions, listScroll);
    QWidget* plan = uninstallerPlanPanel(state_, actions, residualScroll);
    listScroll_ = listScroll;
    residualScroll_ = residualScroll;
    auto* panels = new QWidget();
    if (renderedWide_) {
        auto* row = new QHBoxLayout(panels);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        list->setFixedWidth(kListColumnWidth);
        row->addWidget(list);
        row->addWidget(plan, 1);
        QWidget* details = uninstallerDetailsPanel(state_, actions, detailsScroll);
        details->setFixedWidth(kDetailsColumnWidth);
        row->addWidget(details);
        detailsScroll_ = detailsScroll;
        return panels;
    }
    detailsScroll_ = nullptr;
    auto* column = new QVBoxLayout(panels);
    column->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QWidget();
    auto* stacked = new QVBoxLayout(stack);
    stacked->setContentsMargins(0, 0, 6, 0);
    stacked->setSpacing(12);
    list->setFixedHeight(kNarrowListHeight);
    plan->setFixedHeight(kNarrowPlanHeight);
    stacked->addWidget(list);
    stacked->addWidget(plan);
    column->addWidget(transparentScroll(stack), 1);
    column->addWidget(uninstallerCompactActions(state_, actions));
    return panels;
}

QCoro::Task<> UninstallerPage::guarded(QCoro::Task<> action) {
    const QPointer<UninstallerPage> alive(this);
    try {
        co_await std::move(action);
    } catch (const std::exception& failure) {
        // A failure no flow expected still leaves the page usable.
        if (!alive) co_return;
        state_.busy = false;
        state_.scanning = false;
        state_.planning = false;
        state_.errorMessage = QString::fromUtf8(failure.what());
        render();
    }
}

QCoro::Task<> UninstallerPage::scan() {
    const QPointer<UninstallerPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    state_.scanning = true;
    state_.errorMessage.reset();
    render();
    try {
        InstalledApplicationScan scan = co_await service->scanInstalledApplications();
        if (!alive) co_return;
        state_.scan = std::move(scan);
    } catch (const ApplicationServiceException& failure) {
        if (!alive) co_return;
        state_.scanning = false;
        state_.errorMessage = failure.message();
        render();
        co_return;
    }
    state_.scanning = false;
    state_.selected.reset();
    state_.plan.reset();
    state_.residualSelection.clear();
    QStringList eligible;
    for (const InstalledApplication& application : state_.scan->items) {
        if (isEligibleApplication(application)) eligible.append(application.id);
    }
    state_.batchSelection.retain(eligible);
    render();
    if (!state_.scan->items.isEmpty()) co_await selectApplication(state_.scan->items.first());
}

QCoro::Task<> UninstallerPage::selectApplication(InstalledApplication application) {
    const QPointer<UninstallerPage> alive(this);
    state_.selected = application;
    state_.plan.reset();
    state_.residualSelection.clear();
    state_.planning = true;
    state_.signature.reset();
    state_.signatureLoading = true;
    state_.errorMessage.reset();
    if (detailsScroll_) detailsScroll_->verticalScrollBar()->setValue(0);
    detailsScroll_ = nullptr;
    render();
    loadSignature(application);
    if (!isEligibleApplication(application)) {
        state_.planning = false;
        render();
        co_return;
    }
    const std::shared_ptr<const ApplicationService> service = service_;
    const auto stillSelected = [this, &alive, &application] {
        return alive && state_.selected && state_.selected->id == application.id;
    };
    try {
        ApplicationUninstallPlan plan = co_await service->buildUninstallPlan(application);
        if (!stillSelected()) co_return;
        state_.plan = std::move(plan);
        state_.planning = false;
        state_.applyDefaultResidualSelection();
    } catch (const ApplicationServiceException& failure) {
        if (!stillSelected()) co_return;
        state_.planning = false;
        state_.errorMessage = failure.message();
    }
    render();
}

QCoro::Task<> UninstallerPage::loadSignature(InstalledApplication application) {
    const QPointer<UninstallerPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    std::optional<ApplicationSignature> signature;
    try {
        signature = co_await service->inspectApplicationSignature(application);
    } catch (const ApplicationServiceException&) {
        // A failed check reads "Нет данных"; it is no reason for a banner.
    }
    if (!alive || !state_.selected || state_.selected->id != application.id) co_return;
    state_.signature = signature;
    state_.signatureLoading = false;
    render();
}

void UninstallerPage::setSearchText(const QString& text) {
    if (state_.searchText == text) return;
    state_.searchText = text;
    render();
}

void UninstallerPage::toggleBatch(const QString& applicationId, bool ticked, bool shift) {
    if (state_.busy) return;
    state_.batchSelection.toggle(state_.selectableVisibleApplicationIds(), applicationId, ticked, shift);
    render();
}

void UninstallerPage::toggleAllVisible() {
    const QStringList visible = state_.selectableVisibleApplicationIds();
    if (visible.isEmpty() || state_.busy) return;
    state_.batchSelection.toggleAll(visible, !state_.batchSelection.allSelected(visible));
    render();
}

void UninstallerPage::toggleResidual(const QString& residualId, bool ticked, bool shift) {
    QStringList selectable;
    for (const ApplicationResidual& residual : state_.selectableResiduals()) selectable.append(residual.id);
    if (!selectable.contains(residualId)) return;
    state_.residualSelection.toggle(selectable, residualId, ticked, shift);
    render();
}

void UninstallerPage::clickResidualHeader() {
    state_.toggleAllResiduals(state_.residualSelectionValue() == Qt::Unchecked);
    render();
}

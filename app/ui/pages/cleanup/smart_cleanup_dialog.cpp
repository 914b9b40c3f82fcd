#include "ui/pages/cleanup/smart_cleanup_dialog.h"

#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/cleanup/smart_cleanup_controller.h"
#include "ui/pages/cleanup/smart_cleanup_items_dialog.h"
#include "ui/pages/cleanup/smart_cleanup_plan_view.h"
#include "ui/pages/cleanup/smart_cleanup_progress_views.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

using namespace smart_cleanup_widgets;

namespace {

constexpr int kContentWidth = 650;

}  // namespace

SmartCleanupDialog::SmartCleanupDialog(const BridgeClients& service, bool deletePermanently, QWidget* parent,
                                       const PromptPresenter& prompts)
    : QDialog(parent) {
    setObjectName(QStringLiteral("smartCleanupDialog"));
    setModal(true);
    bindTranslation(
        this, [this] { setWindowTitle(AppLocaleScope::translate(this, QStringLiteral("Умная очистка"))); });
    controller_ = new SmartCleanupController(service, prompts, deletePermanently, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(14);
    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    auto* icon = new MaterialIconView(QStringLiteral("auto_awesome"), 24, this);
    icon->setColour(kAccent);
    header->addWidget(icon);
    header->addWidget(new AppText(QStringLiteral("Умная очистка"), semibold(18), this), 1);
    closeButton_ = iconButton(QStringLiteral("close"), QStringLiteral("Закрыть"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton_, &QToolButton::clicked, this, &SmartCleanupDialog::reject);
    header->addWidget(closeButton_);
    column->addLayout(header);
    content_ = new QVBoxLayout();
    column->addLayout(content_);
    actions_ = new QHBoxLayout();
    actions_->setSpacing(10);
    column->addLayout(actions_);
    // A window taller than the content keeps it at the top.
    column->addStretch(1);
    setFixedWidth(kContentWidth + 44);

    connect(controller_, &SmartCleanupController::changed, this, &SmartCleanupDialog::render);
    render();
}

void SmartCleanupDialog::showState(const SmartCleanupState& state) {
    started_ = true;
    controller_->showState(state);
}

void SmartCleanupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_) return;
    started_ = true;
    controller_->prepare();
}

void SmartCleanupDialog::reject() {
    if (controller_->state().running) return;
    QDialog::reject();
}

void SmartCleanupDialog::closeEvent(QCloseEvent* event) {
    if (controller_->state().running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SmartCleanupDialog::done(int result) {
    controller_->close();
    QDialog::done(result);
}

int SmartCleanupDialog::planViewHeight() const {
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    const int height = window ? window->height() : 800;
    return std::clamp(int(height * 0.66), 280, 570);
}

void SmartCleanupDialog::render() {
    const SmartCleanupState& state = controller_->state();
    const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
    scroll_ = nullptr;
    closeButton_->setVisible(!state.running);
    if (state.preparing) {
        view_ = smartCleanupPreparingView(this);
    } else if (state.finished) {
        view_ = smartCleanupFinishedView(state, this);
    } else if (state.running) {
        view_ = smartCleanupRunningView(state, this);
    } else {
        auto* plan = new SmartCleanupPlanView(*controller_, this);
        connect(plan, &SmartCleanupPlanView::itemsRequested, this,
                [this](const QString& ruleId) { showCategoryItems(ruleId); });
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("planScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidget(plan);
        scroll_->setFixedHeight(planViewHeight());
        scroll_->verticalScrollBar()->setValue(scrolled);
        view_ = scroll_;
    }
    content_->addWidget(view_);
    renderActions();
    adjustSize();
}

void SmartCleanupDialog::renderActions() {
    while (QLayoutItem* item = actions_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const SmartCleanupState& state = controller_->state();
    if (state.preparing || state.running) return;
    actions_->addStretch(1);
    if (state.finished) {
        auto* done = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("check"),
                                      QStringLiteral("Готово"), this);
        done->setObjectName(QStringLiteral("doneButton"));
        connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
        actions_->addWidget(done);
        return;
    }
    QPushButton* cancel = translatedButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &SmartCleanupDialog::reject);
    actions_->addWidget(cancel);
    auto* again = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                   QStringLiteral("Проверить снова"), this);
    again->setObjectName(QStringLiteral("prepareAgainButton"));
    connect(again, &QAbstractButton::clicked, this, [this] { controller_->prepare(); });
    actions_->addWidget(again);
    auto* run = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("auto_awesome"),
                                 smart_cleanup_texts::runButton(state), this);
    run->setObjectName(QStringLiteral("runButton"));
    run->setEnabled(state.hasWork());
    connect(run, &QAbstractButton::clicked, this, [this] { controller_->run(); });
    actions_->addWidget(run);
}

QCoro::Task<> SmartCleanupDialog::showCategoryItems(QString ruleId) {
    QPointer<SmartCleanupItemsDialog> items = new SmartCleanupItemsDialog(*controller_, ruleId, this);
    items->setWindowModality(Qt::WindowModal);
    items->open();
    co_await qCoro(items.data(), &QDialog::finished);
    if (items) items->deleteLater();
}

/*
 * Builds the page on which a cleanup plan is reviewed before the run and keeps its widgets in step
 * with the state. The constructor creates the fixed widgets once, and showState() then writes each
 * new SmartCleanupState into them. After that only showTiles() adds and removes widgets, as the
 * offered rules change. Clicks on the button and the switch go the other way, straight to the
 * controller, which is held by reference and must outlive the view.
 */
#include "ui/pages/cleanup/smart_cleanup_plan_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/cleanup/smart_cleanup_category_tile.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

using namespace smart_cleanup_widgets;

namespace {

// A box tinted with the accent colour around the summary.
class Banner : public QWidget {
  public:
    // The text label is handed back through the reference so that the view can update it later,
    // while the banner stays its owner as the Qt parent.
    Banner(AppText*& label, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("banner"));
        auto* row = rowLayout(this, 10, {14, 12, 14, 12});
        auto* icon = new MaterialIconView(QStringLiteral("cleaning_services"), 20, this);
        icon->setColour(accent::blue);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        label = new AppText(ComposedText(), semibold(13), this);
        label->setObjectName(QStringLiteral("bannerText"));
        row->addWidget(label, 1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(accent::blue, 0.35), 1));
        painter.setBrush(withOpacity(accent::blue, 0.10));
        // The half-pixel inset puts the 1-pixel border on pixel centres and keeps it inside the
        // widget: a 100 x 40 box is drawn as 99 x 39 starting at (0.5, 0.5).
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

QWidget* deletionSwitch(SmartCleanupController& controller, QCheckBox*& toggle, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = columnLayout(block, 2, {0, 4, 0, 0});
    toggle = new QCheckBox(block);
    toggle->setObjectName(QStringLiteral("deletePermanently"));
    bindTranslation(toggle, [toggle] {
        toggle->setText(AppLocaleScope::translate(toggle, QStringLiteral("Удалять навсегда")));
    });
    // Unlike toggled, clicked is not emitted by setChecked(), so showState() can set the box
    // without sending the value back to the controller as a new choice.
    QObject::connect(toggle, &QCheckBox::clicked, block,
                     [&controller](bool on) { controller.setDeletePermanently(on); });
    column->addWidget(toggle);
    auto* subtitle = new AppText(
        QStringLiteral("Если выключить, файлы попадут в Корзину и место освободится после её очистки."),
        muted(11), block);
    subtitle->setContentsMargins(24, 0, 0, 0);
    column->addWidget(subtitle);
    return block;
}

}  // namespace

SmartCleanupPlanView::SmartCleanupPlanView(SmartCleanupController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    auto* column = columnLayout(this, 10, {0, 0, 8, 0});
    column->addWidget(new AppText(
        QStringLiteral("Один запуск без переходов по разделам. Пароли и автозаполнение не затрагиваются."),
        this));
    // Banner's constructor assigns banner_, just as deletionSwitch() below assigns
    // deletePermanently_; showState() uses both pointers without a null check.
    column->addWidget(new Banner(banner_, this));
    column->addWidget(
        new AppText(QStringLiteral("Рекомендуются только кэши, которые приложения создадут заново, "
                                   "и временные файлы. Cookie, история, сеансы и Корзина требуют "
                                   "отдельного выбора."),
                    muted(11), this));
    browserNote_ =
        new AppText(QStringLiteral("Перед очисткой Kalvor предложит штатно закрыть работающие браузеры."),
                    coloured(kAmber), this);
    browserNote_->setObjectName(QStringLiteral("browserNote"));
    column->addWidget(browserNote_);
    notice_ = new AppText(QString(), coloured(AppTheme::of(parent ? parent : this).error), this);
    notice_->setObjectName(QStringLiteral("noticeText"));
    column->addWidget(notice_);
    failedRules_ = new AppText(ComposedText(), coloured(kAmber, 11), this);
    failedRules_->setObjectName(QStringLiteral("failedRules"));
    column->addWidget(failedRules_);
    QPushButton* recommended = translatedButton(QStringLiteral("Выбрать рекомендуемое"), this);
    recommended->setObjectName(QStringLiteral("selectRecommended"));
    recommended->setFlat(true);
    connect(recommended, &QPushButton::clicked, this, [&controller] { controller.selectRecommended(); });
    column->addWidget(recommended, 0, Qt::AlignLeft);

    // This inner layout reserves the place for the categories: showTiles() fills it later, and the
    // tiles still land between the button and the Trash line.
    tiles_ = columnLayout(nullptr, 10);
    column->addLayout(tiles_);
    trashLine_ = new SmartCleanupTrashLine(controller, this);
    column->addWidget(trashLine_);
    column->addWidget(new Divider(this));
    column->addWidget(deletionSwitch(controller, deletePermanently_, this));
    explanation_ = new AppText(ComposedText(), muted(11), this);
    explanation_->setObjectName(QStringLiteral("explanation"));
    column->addWidget(explanation_);
    column->addStretch(1);
}

void SmartCleanupPlanView::showState(const SmartCleanupState& state) {
    banner_->setText(smart_cleanup_texts::banner(state));
    browserNote_->setVisible(!state.busyBrowsers.isEmpty() && state.hasSelectedBrowserData());
    // Without work the banner shows the notice text itself, so this label stays hidden then and
    // the message does not appear twice.
    notice_->setVisible(state.noticeText && state.hasWork());
    notice_->setText(state.noticeText.value_or(QString()));
    failedRules_->setVisible(!state.failedLabels.isEmpty());
    // The text is set even for an empty list, where the sentence would name no category; the
    // visibility set above keeps that off the screen.
    failedRules_->setText(smart_cleanup_texts::failedRules(state));
    showTiles(state);
    trashLine_->showState(state);
    deletePermanently_->setChecked(state.deletePermanently);
    explanation_->setText(smart_cleanup_texts::explanation(state));
}

// The offered rules in their display order; a rule keeps its tile while it is offered.
void SmartCleanupPlanView::showTiles(const SmartCleanupState& state) {
    QStringList rules;
    for (const CleanupPlanResult& plan : state.displayPlans()) rules.append(plan.ruleId);
    // The comparison is sensitive to order, so a mere reordering also lays the tiles out again.
    // Going from A, B, C to C, A, D takes all three out of the layout, deletes B, creates D and
    // adds C, A, D; the widgets of A and C are reused.
    if (rules != shownRules_) {
        for (const QString& rule : shownRules_) {
            tiles_->removeWidget(tileOf_.value(rule));
            tiles_->removeWidget(dividerOf_.value(rule));
            if (rules.contains(rule)) continue;
            // take() drops the hash entry together with the widget, so the loop at the end of the
            // method meets no deleted tile.
            delete tileOf_.take(rule);
            delete dividerOf_.take(rule);
        }
        for (const QString& rule : rules) {
            if (!tileOf_.contains(rule)) {
                auto* tile = new SmartCleanupCategoryTile(controller_, rule, this);
                connect(tile, &SmartCleanupCategoryTile::itemsRequested, this,
                        &SmartCleanupPlanView::itemsRequested);
                tileOf_.insert(rule, tile);
                dividerOf_.insert(rule, new Divider(this));
            }
            tiles_->addWidget(tileOf_.value(rule));
            tiles_->addWidget(dividerOf_.value(rule));
        }
        shownRules_ = rules;
    }
    // This runs even when the rules are the same as before, because the state behind an existing
    // tile may have changed.
    for (SmartCleanupCategoryTile* tile : tileOf_) tile->showState(state);
}

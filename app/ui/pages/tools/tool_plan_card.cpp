/*
 * Builds the plan card's stacked pages once, then switches and refills them from the session's
 * state. The constructor creates the fixed widgets before a render can arrive, so the rendering
 * code uses its pointers without null checks. State comes in through render, which picks a page by
 * whether a plan exists and whether work is going on. Presses go out as signals, so the card
 * itself neither asks for a plan nor runs one. Step rows are the exception: their number depends
 * on the plan, so they are made while one is drawn and kept in a list.
 */
#include "ui/pages/tools/tool_plan_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/tools/tools_session.h"
#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/divider.h"
#include "ui/components/flow_row.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/reused_rows.h"
#include "ui/components/status_pill.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/tools/tools_page.h"

namespace {

// The values are indexes into stack_, so their order must match the addWidget calls in the
// constructor: 0 is the spinner, 1 the page without a plan, 2 the plan. A page inserted in one
// place alone would make render show the wrong one.
enum PlanCardPage { PlanAskingPage, PlanAbsentPage, PlanShownPage };

// A step's number in a circle tinted with the theme's primary colour, in the
// theme's text colour.
class StepBadge : public QWidget {
  public:
    explicit StepBadge(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

    void setNumber(int number) {
        number_ = QString::number(number);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.primary, 0.16));
        painter.drawEllipse(rect());
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        // The pen was switched off to leave the circle without an outline. Text is drawn with the
        // pen, so it has to be set again before drawText.
        painter.setPen(theme.text);
        painter.drawText(rect(), Qt::AlignCenter, number_);
    }

  private:
    QString number_;
};

// A label muted on the left, its value on the right.
AppText* planInfoRow(const QString& label, QVBoxLayout* column, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = rowLayout(row, 10);
    auto* name = new AppText(label, muted(12), row);
    name->setSingleLine();
    layout->addWidget(name);
    // The value starts empty and takes the row's spare width through stretch 1, which lets the
    // right alignment reach the row's edge. The caller keeps the returned pointer and renderPlan
    // fills it; the row widget owns it.
    auto* value = new AppText(QString(), TextStyle{}, row);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value, 1);
    column->addWidget(row);
    return value;
}

}  // namespace

// One numbered step of a plan.
class ToolStepRow : public QWidget {
  public:
    explicit ToolStepRow(QWidget* parent) : QWidget(parent) {
        auto* layout = rowLayout(this, 10);
        badge_ = new StepBadge(this);
        // Aligned to the top so that the number stays level with the start of a step whose text is
        // taller than the badge.
        layout->addWidget(badge_, 0, Qt::AlignTop);
        // The steps come from the bridge or the helper, in Russian; translated whole when a key.
        text_ = new AppText(QString(), TextStyle{}, this);
        layout->addWidget(text_, 1);
    }

    void showStep(int number, const QString& step) {
        badge_->setNumber(number);
        text_->setText(step);
    }

  private:
    StepBadge* badge_;
    AppText* text_;
};

ToolPlanCard::ToolPlanCard() : stack_(new QStackedWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(centredSpinner(28));
    stack_->addWidget(buildNoPlan());
    stack_->addWidget(buildPlan());
    column->addWidget(stack_);
    card_ = new ZCard(this);
    card_->setObjectName(QStringLiteral("planCard"));
    card_->setTitle(QStringLiteral("Безопасный план"));
    card_->setIcon(QStringLiteral("shield"));
}

QWidget* ToolPlanCard::buildNoPlan() {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("noPlan"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);
    // The spare height is split into one part above and two below, so the content sits above the
    // middle: of 90 spare pixels, 30 go above it and 60 below.
    column->addStretch(1);
    toolIcon_ = new MaterialIconView(QString(), 48, content);
    column->addWidget(toolIcon_, 0, Qt::AlignCenter);
    toolTitle_ = new AppText(QString(), semibold(16), content);
    toolTitle_->setAlignment(Qt::AlignCenter);
    column->addWidget(toolTitle_);
    auto* hint = new AppText(
        QStringLiteral("Нажмите карточку, чтобы получить план действий. Никакие команды не будут выполнены."),
        muted(12), content);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    prepare_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("checklist"),
                                QStringLiteral("Подготовить план"), content);
    prepare_->setObjectName(QStringLiteral("preparePlanButton"));
    connect(prepare_, &QAbstractButton::clicked, this, &ToolPlanCard::prepareRequested);
    column->addWidget(prepare_, 0, Qt::AlignCenter);
    column->addStretch(2);
    return content;
}

QWidget* ToolPlanCard::buildPlan() {
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("shownPlan"));
    auto* column = columnLayout(body, 10);
    // The source follows the title, on a line of its own when the card is too narrow for both.
    auto* header = new FlowRow(8);
    // The plan's title is the bridge's or the helper's Russian text.
    planTitle_ = new AppText(QString(), semibold(15), body);
    header->addWidget(planTitle_);
    planSource_ = new StatusPill(QString(), accent::statusGreen, QString(), true, body);
    planSource_->setObjectName(QStringLiteral("planSource"));
    planSource_->setCapitals(true);
    header->addWidget(planSource_);
    column->addLayout(header);
    access_ = planInfoRow(QStringLiteral("Доступ"), column, body);
    changes_ = planInfoRow(QStringLiteral("Изменения"), column, body);
    column->addWidget(new Divider(body));
    column->addWidget(new AppText(QStringLiteral("Шаги"), semibold(13), body));
    // Created without a widget and then nested in column, which ties it to body. renderPlan
    // depends on this, since it takes the parent of new step rows from
    // stepsLayout_->parentWidget().
    stepsLayout_ = columnLayout(nullptr, 10);
    column->addLayout(stepsLayout_);
    column->addStretch(1);
    auto* holder = new QWidget();
    auto* outer = columnLayout(holder, 12);
    // Only body scrolls. The run button goes into the outer column, so it stays in view below a
    // plan with many steps.
    outer->addWidget(transparentScroll(body), 1);
    run_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("play_arrow"),
                            QStringLiteral("Запустить проверку"), holder);
    run_->setObjectName(QStringLiteral("runPlanButton"));
    run_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(run_, &QAbstractButton::clicked, this, &ToolPlanCard::runRequested);
    outer->addWidget(run_);
    return holder;
}

void ToolPlanCard::render(const ToolsSessionState& state, const SystemToolSpec& tool) {
    // The plan's presence separates the two busy cases: busy without a plan shows the spinner,
    // busy with one keeps the plan in view and disables its run button. With neither a plan nor
    // work going on, the chosen tool is shown.
    if (state.busy && !state.plan) {
        stack_->setCurrentIndex(PlanAskingPage);
    } else if (state.plan) {
        renderPlan(*state.plan, state.busy);
        stack_->setCurrentIndex(PlanShownPage);
    } else {
        renderNoPlan(tool, state.busy);
        stack_->setCurrentIndex(PlanAbsentPage);
    }
}

void ToolPlanCard::renderNoPlan(const SystemToolSpec& tool, bool busy) {
    toolIcon_->setName(tool.icon);
    toolIcon_->setColour(tool.accent);
    toolTitle_->setText(tool.title);
    prepare_->setEnabled(!busy);
}

void ToolPlanCard::renderPlan(const SystemToolPlan& plan, bool busy) {
    planTitle_->setText(plan.title);
    planSource_->setText(localizedSource(plan.source));
    access_->setText(plan.requiresElevation ? QStringLiteral("Нужны права администратора")
                                            : QStringLiteral("Без прав администратора"));
    changes_->setText(plan.changesSystem ? QStringLiteral("Предусмотрены планом")
                                         : QStringLiteral("Только чтение"));
    // The loop below relies on steps_ holding at least plan.steps.size() rows after this call. The
    // lambda makes one row and appends it to stepsLayout_, so the rows stand on screen in the
    // order they were made.
    reuseRows(steps_, plan.steps.size(), [this](int) {
        auto* row = new ToolStepRow(stepsLayout_->parentWidget());
        stepsLayout_->addWidget(row);
        return row;
    });
    for (int index = 0; index < plan.steps.size(); ++index) {
        // Indexes start at 0 and the numbers shown at 1, so the step at index 2 gets the badge 3.
        steps_.at(index)->showStep(index + 1, plan.steps.at(index));
        steps_.at(index)->show();
    }
    // The icon and the label follow the same flag as the changes row above, so the button and the
    // row agree on whether the system will be changed. requiresElevation plays no part in the
    // button.
    run_->setIconName(plan.changesSystem ? QStringLiteral("shield") : QStringLiteral("play_arrow"));
    run_->setLabel(ComposedText(plan.changesSystem ? QStringLiteral("Выполнить по плану")
                                                   : QStringLiteral("Запустить проверку")));
    run_->setEnabled(!busy);
}

/*
 * Draws the rows of the cleanup plan: one per category, and one for the system Trash. The rows
 * decide no selection of their own: a click calls the controller, and showState() later redraws
 * the row from the state it is handed. A category row keeps a copy of the last plan it was given,
 * which its tick handler and its list of largest items read, so showState() stores the plan before
 * it uses it.
 */
#include "ui/pages/cleanup/smart_cleanup_category_tile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/material_icon_view.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

using namespace smart_cleanup_widgets;

namespace {

constexpr int kShownItems = 4;

// Takes the list by value, so sorting leaves the plan's own order alone. The sort is stable: items
// of equal size keep the order they had in the plan.
QList<CleanupPlanItemResult> largestFirst(QList<CleanupPlanItemResult> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& left, const auto& right) { return left.sizeBytes > right.sizeBytes; });
    return items;
}

// Builds the opened part from PLAN as it is now; nothing updates it afterwards, so a changed plan
// needs a new box. With 6 items it shows the 4 largest and a line counting the other 2; with 4 or
// fewer that line is left out.
QWidget* expandedItems(SmartCleanupCategoryTile* tile, const CleanupPlanResult& plan) {
    auto* box = new QWidget(tile);
    box->setObjectName(QStringLiteral("expandedItems"));
    auto* column = columnLayout(box, 4, {34, 0, 0, 4});
    const QList<CleanupPlanItemResult> items = largestFirst(plan.items);
    for (qsizetype index = 0; index < std::min<qsizetype>(kShownItems, items.size()); ++index) {
        AppText* line = composedLabel(smart_cleanup_texts::itemLine(items[index]), muted(11), box);
        line->setMaxLines(3);
        column->addWidget(line);
    }
    if (items.size() > kShownItems) {
        const ComposedText more(SentenceTemplate::counted(
            QStringLiteral("Ещё {count} объектов в этой категории"),
            QStringLiteral("Ещё {count} объект в этой категории"), items.size() - kShownItems));
        column->addWidget(composedLabel(more, muted(11), box));
    }
    auto* all = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("list"),
                                 QStringLiteral("Все файлы и выбор"), box);
    all->setObjectName(QStringLiteral("allItemsButton"));
    // The rule id is copied into the handler because PLAN is only a reference and the click comes
    // after this function has returned.
    QObject::connect(all, &QAbstractButton::clicked, tile,
                     [tile, ruleId = plan.ruleId] { emit tile->itemsRequested(ruleId); });
    column->addWidget(all, 0, Qt::AlignLeft);
    return box;
}

}  // namespace

SmartCleanupCategoryTile::SmartCleanupCategoryTile(SmartCleanupController& controller, const QString& ruleId,
                                                   QWidget* parent)
    : QWidget(parent), controller_(controller), ruleId_(ruleId) {
    setObjectName(QStringLiteral("category:") + ruleId);
    column_ = columnLayout(this, 4, {0, 6, 0, 6});
    auto* row = rowLayout(nullptr, 10);
    box_ = new QCheckBox(this);
    box_->setObjectName(QStringLiteral("categoryBox"));
    box_->setTristate(true);
    // Qt's own cycling through the three states is not what the box means.
    connect(box_, &QCheckBox::clicked, this, [this] {
        // Decided from the plan, not from the state Qt has just given the box: with 2 of 5 items
        // ticked a click selects the whole category, with 5 of 5 it clears it.
        const bool allSelected = controller_.state().selectedCount(plan_) == plan_.items.size();
        controller_.selectCategory(ruleId_, !allSelected);
    });
    row->addWidget(box_, 0, Qt::AlignTop);

    auto* texts = columnLayout(nullptr, 2);
    auto* titleRow = new QHBoxLayout();
    auto* title = new AppText(smartCleanupLabel(ruleId), semibold(13), this);
    title->setMaxLines(2);
    titleRow->addWidget(title, 1);
    total_ = new AppText(ComposedText::size(0), semibold(13), this);
    total_->setSingleLine();
    titleRow->addWidget(total_, 0, Qt::AlignTop);
    texts->addLayout(titleRow);
    subtitle_ = new AppText(ComposedText(), muted(11), this);
    subtitle_->setObjectName(QStringLiteral("categorySubtitle"));
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);

    expand_ = iconButton(QStringLiteral("expand_more"), QStringLiteral("Показать файлы"), this);
    collapse_ = iconButton(QStringLiteral("expand_less"), QStringLiteral("Скрыть файлы"), this);
    for (QToolButton* button : {expand_, collapse_}) {
        button->setObjectName(QStringLiteral("expandButton"));
        connect(button, &QToolButton::clicked, this, [this] { controller_.toggleExpanded(ruleId_); });
        row->addWidget(button, 0, Qt::AlignTop);
    }
    column_->addLayout(row);
}

void SmartCleanupCategoryTile::showState(const SmartCleanupState& state) {
    const CleanupPlanResult plan = state.mergedPlans.value(ruleId_);
    // Compared before plan_ is overwritten, otherwise no change would ever be seen. A rule without
    // a merged plan gives a default plan here.
    const bool planChanged = plan != plan_;
    plan_ = plan;
    const qsizetype selected = state.selectedCount(plan_);
    // Zero is tested first, so a plan without items shows an empty box although 0 also equals its
    // item count. setCheckState() does not emit clicked(), so nothing goes back to the controller.
    box_->setCheckState(selected == 0                    ? Qt::Unchecked
                        : selected == plan_.items.size() ? Qt::Checked
                                                         : Qt::PartiallyChecked);
    total_->setText(ComposedText::size(plan_.totalBytes));
    subtitle_->setText(smart_cleanup_texts::categorySubtitle(state, plan_));
    const bool expanded = state.expandedRule == ruleId_;
    expand_->setVisible(!expanded);
    collapse_->setVisible(expanded);
    // An open list is dropped when its plan changed or the tile closes; a change of ticks alone
    // keeps it. It is hidden at once because deleteLater() acts only from the event loop, and the
    // cleared pointer lets a new list be built in the same pass.
    if (items_ && (planChanged || !expanded)) {
        items_->hide();
        items_->deleteLater();
        items_ = nullptr;
    }
    if (expanded && !items_) showItems();
}

// The items follow the plan: they are made when the tile opens.
void SmartCleanupCategoryTile::showItems() {
    items_ = expandedItems(this, plan_);
    column_->addWidget(items_);
}

SmartCleanupTrashLine::SmartCleanupTrashLine(SmartCleanupController& controller, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("trashLine"));
    auto* row = rowLayout(this, 10, {0, 6, 0, 6});
    box_ = new QCheckBox(this);
    box_->setObjectName(QStringLiteral("trashBox"));
    // clicked() does not fire for the setChecked() in showState(), so redrawing never calls the
    // controller. The controller is captured by reference and must outlive this line's clicks.
    connect(box_, &QCheckBox::clicked, this,
            [&controller](bool checked) { controller.setIncludeTrash(checked); });
    row->addWidget(box_, 0, Qt::AlignTop);
    auto* icon = new MaterialIconView(QStringLiteral("delete"), 20, this);
    icon->setColour(kAmber);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = columnLayout(nullptr, 2);
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(new AppText(QStringLiteral("Системная Корзина"), semibold(13), this), 1);
    size_ = new AppText(ComposedText::size(0), semibold(13), this);
    size_->setSingleLine();
    titleRow->addWidget(size_);
    texts->addLayout(titleRow);
    texts->addWidget(
        new AppText(QStringLiteral("Не рекомендуется: восстановить её содержимое после очистки нельзя."),
                    muted(11), this));
    row->addLayout(texts, 1);
}

void SmartCleanupTrashLine::showState(const SmartCleanupState& state) {
    box_->setChecked(state.hasSelectedTrash());
    // An unknown Trash size counts as 0, so the box stays disabled until a size above zero is
    // known.
    box_->setEnabled(state.trashBytes.value_or(0) > 0);
    size_->setText(ComposedText::size(state.trashBytes.value_or(0)));
}

#include "ui/pages/cleanup/smart_cleanup_category_tile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/pages/cleanup/smart_cleanup_controller.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

using namespace smart_cleanup_widgets;

namespace {

constexpr int kShownItems = 4;

QList<CleanupPlanItemResult> largestFirst(QList<CleanupPlanItemResult> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& left, const auto& right) { return left.sizeBytes > right.sizeBytes; });
    return items;
}

QWidget* expandedItems(SmartCleanupCategoryTile* tile, const CleanupPlanResult& plan) {
    auto* box = new QWidget(tile);
    box->setObjectName(QStringLiteral("expandedItems"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(34, 0, 0, 4);
    column->setSpacing(4);
    const QList<CleanupPlanItemResult> items = largestFirst(plan.items);
    for (qsizetype index = 0; index < std::min<qsizetype>(kShownItems, items.size()); ++index) {
        AppText* line = composedLabel(smart_cleanup_texts::itemLine(items[index]), muted(11), box);
        line->setMaxLines(3);
        column->addWidget(line);
    }
    if (items.size() > kShownItems) {
        ComposedText more(QStringLiteral("Ещё "));
        more.addValue(QString::number(items.size() - kShownItems));
        more.add(QStringLiteral(" объектов в этой категории"));
        column->addWidget(composedLabel(more, muted(11), box));
    }
    auto* all = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("list"),
                                 QStringLiteral("Все файлы и выбор"), box);
    all->setObjectName(QStringLiteral("allItemsButton"));
    QObject::connect(all, &QAbstractButton::clicked, tile,
                     [tile, ruleId = plan.ruleId] { emit tile->itemsRequested(ruleId); });
    column->addWidget(all, 0, Qt::AlignLeft);
    return box;
}

}  // namespace

SmartCleanupCategoryTile::SmartCleanupCategoryTile(SmartCleanupController& controller,
                                                   const CleanupPlanResult& plan, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("category:") + plan.ruleId);
    const SmartCleanupState& state = controller.state();
    const qsizetype selected = state.selectedCount(plan);
    const bool expanded = state.expandedRule == plan.ruleId;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(4);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("categoryBox"));
    box->setTristate(true);
    box->setCheckState(selected == 0                   ? Qt::Unchecked
                       : selected == plan.items.size() ? Qt::Checked
                                                       : Qt::PartiallyChecked);
    const bool allSelected = selected == plan.items.size();
    // Qt's own cycling through the three states is not what the box means.
    connect(box, &QCheckBox::clicked, this, [&controller, ruleId = plan.ruleId, allSelected] {
        controller.selectCategory(ruleId, !allSelected);
    });
    row->addWidget(box, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    auto* title = new AppText(smartCleanupLabel(plan.ruleId), semibold(13), this);
    title->setMaxLines(2);
    titleRow->addWidget(title, 1);
    AppText* total = composedLabel(ComposedText::size(plan.totalBytes), semibold(13), this);
    total->setSingleLine();
    titleRow->addWidget(total, 0, Qt::AlignTop);
    texts->addLayout(titleRow);
    AppText* subtitle = composedLabel(smart_cleanup_texts::categorySubtitle(state, plan), muted(11), this);
    subtitle->setObjectName(QStringLiteral("categorySubtitle"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);

    QToolButton* expand =
        iconButton(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                   expanded ? QStringLiteral("Скрыть файлы") : QStringLiteral("Показать файлы"), this);
    expand->setObjectName(QStringLiteral("expandButton"));
    connect(expand, &QToolButton::clicked, this,
            [&controller, ruleId = plan.ruleId] { controller.toggleExpanded(ruleId); });
    row->addWidget(expand, 0, Qt::AlignTop);
    column->addLayout(row);
    if (expanded) column->addWidget(expandedItems(this, plan));
}

QWidget* smartCleanupTrashLine(SmartCleanupController& controller, QWidget* parent) {
    const SmartCleanupState& state = controller.state();
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("trashLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(10);
    auto* box = new QCheckBox(line);
    box->setObjectName(QStringLiteral("trashBox"));
    box->setChecked(state.hasSelectedTrash());
    box->setEnabled(state.trashBytes.value_or(0) > 0);
    QObject::connect(box, &QCheckBox::toggled, line,
                     [&controller](bool checked) { controller.setIncludeTrash(checked); });
    row->addWidget(box, 0, Qt::AlignTop);
    auto* icon = new MaterialIconView(QStringLiteral("delete"), 20, line);
    icon->setColour(kAmber);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(new AppText(QStringLiteral("Системная Корзина"), semibold(13), line), 1);
    AppText* size = composedLabel(ComposedText::size(state.trashBytes.value_or(0)), semibold(13), line);
    size->setSingleLine();
    titleRow->addWidget(size);
    texts->addLayout(titleRow);
    texts->addWidget(
        new AppText(QStringLiteral("Не рекомендуется: восстановить её содержимое после очистки нельзя."),
                    muted(11), line));
    row->addLayout(texts, 1);
    return line;
}

/*
 * Lists the items of one category, largest first, with a search field and a tick for each. The
 * items are copied once when the dialog opens, while the ticks are read from the controller's
 * state. Typing goes through fillList(), which rebuilds the rows, then showSelection(), which sets
 * ticks and counts, then showTexts(), which writes words and sizes in the current language. A
 * controller change enters at showSelection() and a language change at showTexts(), so neither
 * rebuilds the rows.
 */
#include "ui/pages/cleanup/smart_cleanup_items_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

using namespace smart_cleanup_widgets;

namespace {

constexpr int kWidth = 850;
constexpr int kIdRole = Qt::UserRole;
constexpr int kBytesRole = Qt::UserRole + 1;

QString itemTitle(const CleanupPlanItemResult& item) {
    if (item.displayName) return *item.displayName;
    const qsizetype slash =
        std::max(item.path.lastIndexOf(QLatin1Char('/')), item.path.lastIndexOf(QLatin1Char('\\')));
    return item.path.mid(slash + 1);
}

QString shownPath(const CleanupPlanItemResult& item) { return item.displayPath.value_or(item.path); }

// Measures the window behind PARENT's own window if there is one, otherwise PARENT's window, and
// assumes 800 without a parent. The 65% taken is held between 300 and 680: 1000 gives 650, while
// 1200 gives 780 and is cut to 680.
int windowHeight(const QWidget* parent) {
    const QWidget* window = parent ? parent->window() : nullptr;
    const int height = window && window->parentWidget() ? window->parentWidget()->window()->height()
                                                        : (window ? window->height() : 800);
    return std::clamp(int(height * 0.65), 300, 680);
}

}  // namespace

SmartCleanupItemsDialog::SmartCleanupItemsDialog(SmartCleanupController& controller, const QString& ruleId,
                                                 QWidget* parent)
    : QDialog(parent), controller_(controller), ruleId_(ruleId) {
    setObjectName(QStringLiteral("itemsDialog"));
    // Makes this separate window take its font and palette from the parent window, which Qt does
    // not do for windows by default.
    setAttribute(Qt::WA_WindowPropagation);
    items_ = controller.state().mergedPlans.value(ruleId).items;
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& left, const auto& right) { return left.sizeBytes > right.sizeBytes; });
    bindTranslation(this,
                    [this] { setWindowTitle(AppLocaleScope::translate(this, smartCleanupLabel(ruleId_))); });

    auto* column = columnLayout(this, 12, {22, 18, 22, 18});
    title_ = new AppText(QString(), semibold(16), this);
    title_->setObjectName(QStringLiteral("itemsTitle"));
    // showTexts() hands over text that is already in the right language, so the label must not
    // translate it again.
    title_->setTranslate(false);
    column->addWidget(title_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("itemsSearch"));
    search_->setClearButtonEnabled(true);
    bindTranslation(search_, [this] {
        search_->setPlaceholderText(
            AppLocaleScope::translate(search_, QStringLiteral("Поиск по имени или пути")));
    });
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    showSearchIcon();
    connect(search_, &QLineEdit::textChanged, this, [this] { fillList(); });
    column->addWidget(search_);

    auto* tools = new QHBoxLayout();
    shownCount_ = new AppText(QString(), muted(12), this);
    shownCount_->setObjectName(QStringLiteral("shownCount"));
    shownCount_->setTranslate(false);
    tools->addWidget(shownCount_, 1);
    QPushButton* all = translatedButton(QStringLiteral("Выбрать всё"), this);
    all->setObjectName(QStringLiteral("selectAll"));
    // The controller gets only the rule id, so this covers the whole category, including rows the
    // search has filtered out.
    connect(all, &QPushButton::clicked, this, [this] { controller_.selectCategory(ruleId_, true); });
    tools->addWidget(all);
    QPushButton* none = translatedButton(QStringLiteral("Снять выбор"), this);
    none->setObjectName(QStringLiteral("selectNone"));
    connect(none, &QPushButton::clicked, this, [this] { controller_.selectCategory(ruleId_, false); });
    tools->addWidget(none);
    column->addLayout(tools);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("itemsList"));
    list_->setColumnCount(2);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(false);
    list_->setWordWrap(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        // itemChanged also fires when the code itself fills rows or sets ticks; filling_ keeps
        // those from reaching the controller as choices. Column 1 holds only the size, which
        // showTexts() writes without raising the flag.
        if (filling_ || column != 0) return;
        controller_.selectItem(ruleId_, row->data(0, kIdRole).toString(), row->checkState(0) == Qt::Checked);
    });
    column->addWidget(list_, 1);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    auto* done =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("check"), QStringLiteral("Готово"), this);
    done->setObjectName(QStringLiteral("itemsDone"));
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    actions->addWidget(done);
    column->addLayout(actions);

    resize(kWidth, windowHeight(parent));
    connect(&controller_, &SmartCleanupController::changed, this, [this] { showSelection(); });
    // The rows and the composed title have to exist before showTexts() is bound, since it reads
    // both.
    fillList();
    bindTranslation(this, [this] { showTexts(); });
}

QList<CleanupPlanItemResult> SmartCleanupItemsDialog::shownItems() const {
    // Matching ignores case and outer spaces, so typing LOG finds App.log. The search covers the
    // path as shown and the display name; a raw path hidden behind a display path is not matched.
    const QString query = search_->text().trimmed().toLower();
    if (query.isEmpty()) return items_;
    QList<CleanupPlanItemResult> shown;
    for (const CleanupPlanItemResult& item : items_) {
        if (shownPath(item).toLower().contains(query) ||
            item.displayName.value_or(QString()).toLower().contains(query)) {
            shown.append(item);
        }
    }
    return shown;
}

void SmartCleanupItemsDialog::fillList() {
    filling_ = true;
    list_->clear();
    const QList<CleanupPlanItemResult> shown = shownItems();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(shown.size());
    for (const CleanupPlanItemResult& item : shown) {
        auto* row = new QTreeWidgetItem({itemTitle(item) + QLatin1Char('\n') + shownPath(item)});
        row->setData(0, kIdRole, item.id);
        // The plain byte count is kept in the row so that showTexts() can format it again after a
        // language change.
        row->setData(1, kBytesRole, item.sizeBytes);
        row->setToolTip(0, shownPath(item));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignTop);
        rows.append(row);
    }
    list_->addTopLevelItems(rows);
    filling_ = false;
    // A new row has no tick box until a check state is set, so this has to follow each fill.
    showSelection();
}

// Updates the rows in place. It can run inside the itemChanged signal of the row just ticked, so
// rebuilding the list here would delete that row while it is still in use.
void SmartCleanupItemsDialog::showSelection() {
    const SmartCleanupState& state = controller_.state();
    filling_ = true;
    for (int index = 0; index < list_->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = list_->topLevelItem(index);
        const bool selected = state.isItemSelected(ruleId_, row->data(0, kIdRole).toString());
        row->setCheckState(0, selected ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    // The title counts the whole plan, so 3 ticked items of 12 read as 3 из 12 whatever the search
    // hides; the second line counts only the rows now in the list.
    const CleanupPlanResult plan = state.mergedPlans.value(ruleId_);
    titleText_ = ComposedText(smartCleanupLabel(ruleId_));
    titleText_.addValue(QStringLiteral(" · ") + QString::number(state.selectedCount(plan)));
    titleText_.add(QStringLiteral(" из "));
    titleText_.addValue(QString::number(plan.items.size()));
    countText_ = ComposedText(QStringLiteral("Показано: "));
    countText_.addValue(QString::number(list_->topLevelItemCount()));
    showTexts();
}

void SmartCleanupItemsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) showSearchIcon();
}

// The magnifier in the theme's icon colour, drawn again when the theme changes.
void SmartCleanupItemsDialog::showSearchIcon() {
    searchIcon_->setIcon(MaterialIcons::icon(QStringLiteral("search"), AppTheme::of(this).text, 18));
}

void SmartCleanupItemsDialog::showTexts() {
    title_->setText(titleText_.shownIn(title_));
    shownCount_->setText(countText_.shownIn(shownCount_));
    // The size text depends on the language, so each row is formatted anew from its stored byte
    // count.
    const QString language = AppLocaleScope::languageOf(list_);
    for (int index = 0; index < list_->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = list_->topLevelItem(index);
        row->setText(1, formatBytes(row->data(1, kBytesRole).toLongLong(), ByteStyle::Answer, language));
    }
}

/*
 * Presents the autostart entries as a searchable, tickable table and passes the user's actions on
 * to the session. Typing, ticking and row clicks call the session, while render() reads the
 * session's state back into the widgets, so query, selection and highlight are owned there and not
 * here. render() picks one of four stacked body pages and, when there are entries, hands them to a
 * pool of rows that grows on demand and hides its surplus. A row's switch takes another path: it
 * only emits changeRequested() for the listener to act on. The card is made last in the
 * constructor and must exist before showCount() runs.
 */
#include "ui/pages/startup/startup_table.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/startup/startup_session.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/empty_state.h"
#include "ui/components/shift_selection.h"
#include "ui/components/status_pill.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/value_line.h"
#include "ui/components/z_card.h"
#include "ui/pages/startup/startup_state_cell.h"

namespace {

constexpr int kStartupRowHeight = 46;
constexpr int kStateWidth = 110;

// The values are used as indexes into body_, so their order must match the order of the
// addWidget() calls in buildBody().
enum StartupBodyPage {
    StartupLoadingPage,
    StartupEmptyListingPage,
    StartupNothingFoundPage,
    StartupRowsPage
};

// The header and the rows both build their cells from this list, which keeps them aligned.
// StartupRowView picks its columns by position, 0 to 3, so reordering or inserting a column here
// needs the same change in its constructor.
QList<TableCellSpec> startupColumns() {
    return {{QStringLiteral("Программа"), 3},
            {QStringLiteral("Источник"), 2},
            {QStringLiteral("Влияние"), 0, 110},
            {QStringLiteral("Состояние"), 0, kStateWidth}};
}

// Only the exact strings "high" and "low" have their own colour; anything else, an empty or
// unknown impact included, is drawn amber.
QColor impactColour(const QString& impact) {
    if (impact == QLatin1String("high")) return accent::red;
    if (impact == QLatin1String("low")) return accent::statusGreen;
    return accent::amber;
}

// The view is made without a parent and belongs to the stack once buildBody() adds it. Both empty
// pages carry the same object name, so the name alone does not tell them apart.
QWidget* emptyView(const QString& title) {
    auto* empty = new EmptyState(QStringLiteral("search_off"), title);
    empty->setObjectName(QStringLiteral("startupEmpty"));
    return empty;
}

}  // namespace

// A table row: highlighted when selected, a click selects it. Shows whichever
// entry the table gives it.
class StartupRowView : public QWidget {
  public:
    explicit StartupRowView(StartupTable* table) {
        setObjectName(QStringLiteral("startupRow"));
        setFixedHeight(kStartupRowHeight);
        auto* layout = rowLayout(this, TableHeader::kCellSpacing,
                                 {TableHeader::kHorizontalPadding, 0, TableHeader::kHorizontalPadding, 0});
        tick_ = new TickBox(this);
        layout->addWidget(tick_);
        const QList<TableCellSpec> columns = startupColumns();
        name_ = valueLine(QString(), TextStyle{}, this);
        columns.at(0).addCell(layout, name_);
        source_ = new AppText(QString(), muted(12), this);
        source_->setSingleLine();
        columns.at(1).addCell(layout, source_);
        // The holder and its trailing stretch let the pill keep its natural width at the left of
        // the cell instead of being widened to fill it.
        auto* impactHolder = new QWidget(this);
        auto* impactLayout = new QHBoxLayout(impactHolder);
        impactLayout->setContentsMargins(0, 0, 0, 0);
        impact_ = new StatusPill(QString(), accent::amber, QString(), true, impactHolder);
        impactLayout->addWidget(impact_);
        impactLayout->addStretch(1);
        columns.at(2).addCell(layout, impactHolder);
        state_ = new StartupStateCell(this);
        columns.at(3).addCell(layout, state_);
        // The lambda reads entry_ when the switch is used, not when the row is built, so a reused
        // row reports the entry it shows at that moment.
        connect(state_, &StartupStateCell::toggleRequested, table,
                [this, table](bool on) { emit table->changeRequested(entry_, on); });
    }

    TickBox* tick() const { return tick_; }
    const StartupItemResult& entry() const { return entry_; }
    int index() const { return index_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

    // Overwrites everything that depends on the entry, because the row may have shown a different
    // one before. A new per-entry visual has to be set here on both outcomes, or it would linger
    // from the previous entry.
    void showEntry(const StartupItemResult& entry, int index, const StartupSessionState& state,
                   bool highlighted) {
        entry_ = entry;
        index_ = index;
        // The highlight is painted by the row itself, so it needs a repaint of its own, requested
        // only when the flag flips; the child widgets get their new values through their setters.
        if (highlighted != highlighted_) {
            highlighted_ = highlighted;
            update();
        }
        tick_->setCheckState(state.selection.contains(startupItemKey(entry)) ? Qt::Checked : Qt::Unchecked);
        tick_->setEnabled(entry.isMutable);
        name_->setText(entry.name);
        source_->setText(localizedStartupSource(entry.source));
        impact_->setText(localizedRisk(entry.impact));
        impact_->setColour(impactColour(entry.impact));
        // An empty busyMarker equals no id, so no row is marked busy then. While one entry is
        // busy, its row gets true for the second argument and all rows get false for the third.
        state_->showEntry(entry, state.busyMarker == entry.id, !state.busyMarker.has_value());
    }

  protected:
    // The base handler is not called, so the press stays accepted and does not travel on to the
    // parent widget. Other buttons do nothing.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onTap_) onTap_();
    }
    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = AppTheme::of(this);
        QPainter painter(this);
        if (highlighted_) painter.fillRect(rect(), withOpacity(theme.primary, 0.12));
        painter.setPen(QPen(withOpacity(theme.divider, 0.6), 1));
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    }

  private:
    StartupItemResult entry_;
    int index_ = 0;
    bool highlighted_ = false;
    std::function<void()> onTap_;
    TickBox* tick_;
    AppText* name_;
    AppText* source_;
    StatusPill* impact_;
    StartupStateCell* state_;
};

StartupTable::StartupTable(StartupSession& session) : session_(session), search_(new QLineEdit()) {
    auto* column = columnLayout(this, 8);
    search_->setObjectName(QStringLiteral("startupSearch"));
    search_->setClearButtonEnabled(true);
    bindTranslation(search_, [field = search_] {
        field->setPlaceholderText(AppLocaleScope::translate(field, QStringLiteral("Поиск программ…")));
    });
    // textEdited fires for the user's typing but not for setText(), so the text that render()
    // writes back does not return to the session as a new query.
    connect(search_, &QLineEdit::textEdited, &session_, &StartupSession::setQuery);
    column->addWidget(search_);
    buildHeader(column);
    buildBody(column);
    card_ = new ZCard(this);
    card_->setObjectName(QStringLiteral("startupTableCard"));
    card_->setIcon(QStringLiteral("rocket_launch"));
    // The count is a value inside the translated title.
    bindTranslation(card_, [this] { showCount(shownCount_); });
}

void StartupTable::buildHeader(QVBoxLayout* column) {
    selectAll_ = new TickBox();
    selectAll_->setObjectName(QStringLiteral("selectAllBox"));
    connect(selectAll_, &TickBox::toggledByUser, &session_, &StartupSession::tickAll);
    column->addWidget(new TableHeader(startupColumns(), selectAll_));
}

void StartupTable::buildBody(QVBoxLayout* column) {
    body_ = new QStackedWidget(this);
    body_->addWidget(centredSpinner(28));
    emptyListing_ = emptyView(QStringLiteral("Автозагрузка пуста"));
    body_->addWidget(emptyListing_);
    nothingFound_ = emptyView(QStringLiteral("По запросу ничего не найдено"));
    body_->addWidget(nothingFound_);
    auto* list = new QWidget();
    rowsLayout_ = columnLayout(list, 0);
    // This stretch stays the last item, since rowAt() inserts each row before it; it keeps a short
    // list at the top of the scroll area.
    rowsLayout_->addStretch(1);
    scroll_ = transparentScroll(list);
    body_->addWidget(scroll_);
    column->addWidget(body_, 1);
}

// Brings every part in line with the session and can be called repeatedly. The constructor does
// not call it, so the table shows no entries until its owner does.
void StartupTable::render() {
    const StartupSessionState& state = session_.state();
    const QList<StartupItemResult> visible = session_.visibleItems();
    // Writing only a differing text matters: setText() moves the cursor to the end and drops the
    // undo history, which would disturb someone editing in the middle of the field.
    if (search_->text() != state.query) search_->setText(state.query);
    const QStringList keys = session_.selectableKeys();
    selectAll_->setCheckState(state.selection.allSelected(keys)    ? Qt::Checked
                              : state.selection.someSelected(keys) ? Qt::PartiallyChecked
                                                                   : Qt::Unchecked);
    selectAll_->setEnabled(!keys.isEmpty());
    showCount(visible.size());
    // A new listing of a listed page keeps the rows in view, with their scroll
    // position and focus, while the refresh button turns.
    if (state.loading && !state.listing) {
        body_->setCurrentIndex(StartupLoadingPage);
    } else if (visible.isEmpty()) {
        // A query of blanks only counts as no query, so "   " leads to the empty-listing page and
        // not to the nothing-found one.
        body_->setCurrentIndex(state.query.trimmed().isEmpty() ? StartupEmptyListingPage
                                                               : StartupNothingFoundPage);
    } else {
        renderRows(visible);
        body_->setCurrentIndex(StartupRowsPage);
    }
}

void StartupTable::renderRows(const QList<StartupItemResult>& visible) {
    const StartupSessionState& state = session_.state();
    // Keeps the highlight on an existing row when a filter shortens the list: with selectedIndex 7
    // and 3 visible entries it becomes 2, and a negative index becomes 0. The list must not be
    // empty, as the upper bound would then be -1, below the lower one; render() calls this only
    // with entries.
    const int highlighted = std::clamp(state.selectedIndex, 0, static_cast<int>(visible.size()) - 1);
    for (int index = 0; index < visible.size(); ++index) {
        StartupRowView* row = rowAt(index);
        row->showEntry(visible.at(index), index, state, index == highlighted);
        row->show();
    }
    // With 10 pooled rows and 4 entries, rows 4 to 9 are hidden. They keep their old entry until
    // showEntry() fills them again.
    for (qsizetype index = visible.size(); index < rows_.size(); ++index) rows_.at(index)->hide();
}

// Returns the pooled row or makes the next one. renderRows() asks in ascending order, so a missing
// index is exactly rows_.size(), and the row lands at the same position in rows_ and in the
// layout.
StartupRowView* StartupTable::rowAt(int index) {
    if (index < rows_.size()) return rows_.at(index);
    auto* row = new StartupRowView(this);
    // Both handlers ask the row for its index and entry at the time of the click, which keeps them
    // right however often the row is refilled.
    row->setOnTap([this, row] { session_.selectRow(row->index()); });
    connect(row->tick(), &TickBox::toggledByUser, this, [this, row](bool ticked) {
        // A tick highlights its row too; the tick's own change tells the page.
        session_.selectRow(row->index());
        session_.tickRow(startupItemKey(row->entry()), ticked, shiftSelectionPressed());
    });
    rowsLayout_->insertWidget(index, row);
    rows_.append(row);
    return row;
}

// The count is remembered so that the translation binding can rebuild the title without a
// render(). A count of 12 gives "Все программы (12)".
void StartupTable::showCount(qsizetype count) {
    shownCount_ = count;
    card_->setTitle(AppLocaleScope::translate(card_, QStringLiteral("Все программы (")) +
                        QString::number(count) + QLatin1Char(')'),
                    false);
}

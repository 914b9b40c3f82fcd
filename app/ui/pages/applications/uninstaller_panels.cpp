/*
 * Draws the two middle cards of the page, the application list and the plan of leftovers. Each
 * card holds a stack of three pages, and its render() fills the rows from the given state and then
 * picks the page to show. Rows are kept between renders and matched to the data by position, so
 * each one is rewritten in full. Clicks do not change the cards directly: they go out through the
 * shared actions, and the result comes back with the next render.
 */
#include "ui/pages/applications/uninstaller_panels.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/applications/application_page_parts.h"
#include "ui/pages/applications/uninstaller_texts.h"

namespace {

// The values are stack indexes and must follow the order in which the constructor adds the pages:
// spinner, note, rows.
enum ListPage { ListSpinnerPage, ListNotePage, ListRowsPage };
// Here the note comes first and the spinner second, unlike in ListPage, so the two enums cannot be
// exchanged.
enum PlanPage { PlanNotePage, PlanSpinnerPage, PlanTablePage };

// A stack filling CARD's content.
QStackedWidget* uninstallerContentStack(ZCard* card) {
    // Both panels call this from their initialiser lists, which works because the ZCard base, with
    // its content widget, is constructed before stack_. The content must not have a layout yet, as
    // a widget accepts just one.
    auto* column = new QVBoxLayout(card->content());
    column->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(card->content());
    column->addWidget(stack, 1);
    return stack;
}

}  // namespace

AppText* uninstallerCentredNote(const QString& text, QWidget* parent) {
    auto* note = new AppText(text, muted(13), parent);
    note->setAlignment(Qt::AlignCenter);
    return note;
}

QScrollArea* uninstallerScrollingColumn(QVBoxLayout*& layout) {
    return scrollingRows(layout, 6, {0, 0, 6, 0});
}

// --- The application list -------------------------------------------------------

UninstallerListPanel::UninstallerListPanel(const UninstallerViewActions& actions, QWidget* parent)
    : ZCard(new QWidget(), parent), actions_(actions), stack_(uninstallerContentStack(this)) {
    setObjectName(QStringLiteral("applicationList"));
    setTitle(QStringLiteral("Установленные приложения"));
    count_ = uninstallerValueText(QString(), muted(12), this);
    setTrailing(count_);
    // The three addWidget calls give the pages their indexes in ListPage; a page put in between
    // would shift those after it.
    stack_->addWidget(centredSpinner(28));
    stack_->addWidget(uninstallerCentredNote(QStringLiteral("Приложения не найдены"), stack_));
    // Also sets rowsLayout_, into which render() puts its rows.
    scroll_ = uninstallerScrollingColumn(rowsLayout_);
    scroll_->setObjectName(QStringLiteral("applicationScroll"));
    stack_->addWidget(scroll_);
}

void UninstallerListPanel::render(const UninstallerPageState& state) {
    // The count, the rows and the empty note all use the filtered list, so a search that matches
    // nothing shows 0 and the note.
    const QList<InstalledApplication> applications = state.filteredApplications();
    count_->setText(QString::number(applications.size()));
    // Brings the rows to the number of applications before the loop indexes them. The lambda makes
    // a row when one more is needed.
    resizeRows<ApplicationRow>(rows_, applications.size(), rowsLayout_,
                               [this] { return new ApplicationRow(actions_, scroll_->widget()); });
    for (qsizetype index = 0; index < applications.size(); ++index) {
        rows_[index]->showApplication(applications[index], state);
    }
    // The spinner is for the first scan, when there is no result yet. During a rescan state.scan
    // is still set, so the rows stay visible and keep their scroll position.
    stack_->setCurrentIndex(state.scanning && !state.scan ? ListSpinnerPage
                            : applications.isEmpty()      ? ListNotePage
                                                          : ListRowsPage);
}

// --- The plan -----------------------------------------------------------------------

UninstallerPlanPanel::UninstallerPlanPanel(const UninstallerViewActions& actions, QWidget* parent)
    : ZCard(new QWidget(), parent), actions_(actions), stack_(uninstallerContentStack(this)) {
    setObjectName(QStringLiteral("planPanel"));
    // Composes the title again from title_ when the language changes, without waiting for a
    // render.
    bindTranslation(this, [this] { setTitle(title_.shownIn(this), false); });
    titleSpinner_ = new BusySpinner(16, this);
    setTrailing(titleSpinner_);
    note_ = uninstallerCentredNote(QString(), stack_);
    // Added in the order of PlanPage: note, spinner, table.
    stack_->addWidget(note_);
    stack_->addWidget(centredSpinner(28));
    stack_->addWidget(buildTable());
}

// Builds the table page once, and sets header_, scroll_ and rowsLayout_, which render() relies on.
QWidget* UninstallerPlanPanel::buildTable() {
    auto* table = new QWidget(stack_);
    auto* column = columnLayout(table, 4);
    header_ = new TickBox();
    header_->setObjectName(QStringLiteral("residualHeaderBox"));
    // Chooses the text from the box's present state, as no page state is at hand when the language
    // changes. render() applies the same rule.
    bindTranslation(header_, [this] {
        header_->setToolTip(AppLocaleScope::translate(header_, header_->checkState() == Qt::Checked
                                                                   ? QStringLiteral("Снять выбор")
                                                                   : QStringLiteral("Выбрать всё")));
    });
    // The new tick is ignored: the session decides what a header click means, and the next render
    // sets the box from its selection.
    connect(header_, &TickBox::toggledByUser, this, [this](bool) { actions_.clickResidualHeader(); });
    // The folder symbol's place, so the columns line up with the rows.
    auto* leading = new QWidget();
    auto* leadingRow = rowLayout(leading, TableHeader::kCellSpacing);
    leadingRow->addWidget(header_);
    // Matches the size of 20 that ResidualRow gives its folder icon; change both together.
    leadingRow->addSpacing(20);
    column->addWidget(new TableHeader(residualColumns(), leading, table));
    scroll_ = uninstallerScrollingColumn(rowsLayout_);
    scroll_->setObjectName(QStringLiteral("residualScroll"));
    column->addWidget(scroll_, 1);
    return table;
}

// The order of the checks matters. Eligibility is tested before the plan, so a protected
// application without a plan gets its explanation instead of a spinner.
std::optional<QString> UninstallerPlanPanel::noteFor(const UninstallerPageState& state) {
    if (!state.selected) return QStringLiteral("Выберите приложение");
    if (!isEligibleApplication(*state.selected)) {
        return QStringLiteral("Это приложение защищено или не имеет безопасного штатного деинсталлятора.");
    }
    // No note here means the plan is still awaited. The final return also gives none, but with
    // residuals to show; render() tells the two apart by state.plan.
    if (!state.plan) return std::nullopt;
    if (state.plan->residuals.isEmpty()) {
        return QStringLiteral(
            "Дополнительные следы не найдены. В Корзину будет перемещён только пакет приложения.");
    }
    return std::nullopt;
}

void UninstallerPlanPanel::render(const UninstallerPageState& state) {
    title_ = state.selected
                 ? ComposedText(QStringLiteral("Следы:")).addValue(QStringLiteral(" ") + state.selected->name)
                 : ComposedText(QStringLiteral("Следы приложения"));
    setTitle(title_.shownIn(this), false);
    // Independent of the page shown, so planning again is visible in the title while an earlier
    // plan's table remains.
    titleSpinner_->setVisible(state.planning);
    // Without a plan the list is empty, which clears the rows of the application shown before.
    const QList<ApplicationResidual> residuals =
        state.plan ? state.plan->residuals : QList<ApplicationResidual>();
    resizeRows<ResidualRow>(rows_, residuals.size(), rowsLayout_,
                            [this] { return new ResidualRow(actions_, scroll_->widget()); });
    for (qsizetype index = 0; index < residuals.size(); ++index)
        rows_[index]->showResidual(residuals[index], state);
    // The selection may also be partial. The tooltip offers clearing only when the box is fully
    // checked; otherwise it offers selecting.
    const Qt::CheckState value = state.residualSelectionValue();
    header_->setCheckState(value);
    header_->setToolTip(AppLocaleScope::translate(
        header_, value == Qt::Checked ? QStringLiteral("Снять выбор") : QStringLiteral("Выбрать всё")));
    if (const std::optional<QString> note = noteFor(state)) {
        note_->setText(*note);
        stack_->setCurrentIndex(PlanNotePage);
    } else {
        // Without a note, a plan that is present has residuals, so the table shows; a missing one
        // leaves the spinner.
        stack_->setCurrentIndex(state.plan ? PlanTablePage : PlanSpinnerPage);
    }
}

/*
 * Draws the activity journal's table rows and the detail card that shows one entry in full. Both
 * widgets build their children once in the constructor with empty texts, and a later setEntry call
 * fills them, so a caller can reuse them for other entries. Time, operation and status are turned
 * into display texts by the journal label functions. The details take another path: the stored
 * text is kept in detailsSource_ and turned into the reader's language when shown, so a change of
 * language can redo it from the source. Column widths and order come from one shared list.
 */
#include "ui/pages/journal/journal_views.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/divider.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/status_pill.h"
#include "ui/components/tinted_icon.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/journal/journal_labels.h"

namespace {

constexpr int kBadgeSize = 46;

// Makes a table cell's text that stays on one line; a caller that needs wrapping, such as the
// operation column, changes that afterwards.
AppText* cellText(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* cell = new AppText(text, style, parent);
    cell->setSingleLine();
    return cell;
}

// Shows DETAILS (a stored journal text) in TEXT's language.
void showJournalDetails(AppText* text, const QString& details) {
    // The language is looked up from the widget at each call, so the same stored text can be shown
    // again after the language has changed.
    text->setText(journalDetailsIn(details, AppLocaleScope::languageOf(text)));
}

}  // namespace

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. JournalRow takes its cells from it by index, 0 to 3, so reordering or removing an
// entry here means changing the row's constructor too.
const QList<TableCellSpec>& journalColumns() {
    static const QList<TableCellSpec> columns{
        {QStringLiteral("Время"), 1, 152},
        {QStringLiteral("Операция"), 4, std::nullopt},
        {QStringLiteral("Статус"), 1, 142},
        {QStringLiteral("Описание"), 5, std::nullopt},
    };
    return columns;
}

JournalRow::JournalRow(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    // Spacing and side padding are the table header's own constants, which keeps the cells lined
    // up under the header's titles.
    auto* row = rowLayout(this, TableHeader::kCellSpacing,
                          {TableHeader::kHorizontalPadding, 0, TableHeader::kHorizontalPadding, 0});
    const QList<TableCellSpec>& columns = journalColumns();

    time_ = cellText(QString(), TextStyle{.fontSize = 12}, this);
    columns.at(0).addCell(row, time_);
    operation_ = cellText(QString(), semibold(12), this);
    // Translated names of operations are longer than the column in several
    // languages: they take a second line of the row rather than an ellipsis.
    operation_->setSoftWrap(true);
    operation_->setMaxLines(2);
    columns.at(1).addCell(row, operation_);
    // The pill sits in a cell of its own with a stretch after it, so it keeps its natural width at
    // the left instead of being pulled across the column.
    auto* statusCell = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusCell);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    status_ = new StatusPill(QString(), journalStatusColour(QString()), QString(), true, statusCell);
    statusLayout->addWidget(status_);
    statusLayout->addStretch(1);
    columns.at(2).addCell(row, statusCell);
    details_ = cellText(QString(), muted(12), this);
    // The text's own translation is off because showJournalDetails already delivers it in the
    // right language. The binding reads detailsSource_ when it runs, not when it is made, so it
    // shows the entry the row holds at that moment.
    details_->setTranslate(false);
    bindTranslation(details_, [this] { showJournalDetails(details_, detailsSource_); });
    columns.at(3).addCell(row, details_);
}

// Overwrites every cell, so nothing of the row's previous entry remains. The selection is left as
// it is; the caller sets it separately.
void JournalRow::setEntry(const ActivityLogEntry& entry) {
    time_->setText(journalDateText(entry.timestamp));
    operation_->setText(journalOperationLabel(entry.operation));
    status_->setText(journalStatusLabel(entry.status));
    status_->setColour(journalStatusColour(entry.status));
    // Stored before it is shown, because the translation binding will read it again later.
    detailsSource_ = entry.details;
    showJournalDetails(details_, detailsSource_);
}

void JournalRow::setSelected(bool selected) {
    // Setting the same state again costs no repaint, so a caller can call this for all rows on
    // every refresh.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

// Gives the text as displayed, whereas setEntry hands over the label before the text element has
// processed it.
QString JournalRow::operationText() const { return operation_->displayedText(); }

void JournalRow::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts on release, and only inside the row: pressing, dragging off and letting go
    // cancels it. A release at y = 60, for example, is outside the 48-pixel row and emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

void JournalRow::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.primary, 0.07));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    painter.setPen(QPen(withOpacity(theme.divider, 0.35), 1));
    // The half pixel centres the 1-pixel pen on the last pixel row: at height 48 the line runs at
    // y = 47.5 and covers 47 to 48. At y = 48 half of it would fall outside the widget.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

JournalDetail::JournalDetail(QWidget* parent) : QWidget(parent), stack_(new QStackedWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stack_);
    // The order of these two pages matters: setEntry picks index 0 for the empty state and index 1
    // for the entry view.
    stack_->addWidget(new EmptyState(QStringLiteral("touch_app"), QStringLiteral("Выберите событие")));
    stack_->addWidget(buildEntryView());
}

// Must run in the constructor, since it creates the badge and texts that setEntry uses without a
// null check.
QWidget* JournalDetail::buildEntryView() {
    auto* view = new QWidget();
    auto* column = columnLayout(view, 12);
    auto* head = rowLayout(nullptr, 12);
    badge_ = new TintedIcon(QStringLiteral("receipt_long"), journalStatusColour(QString()), kBadgeSize,
                            TintedIcon::Shape::Circle, view);
    head->addWidget(badge_);
    operation_ = new AppText(QString(), TextStyle{.fontSize = 15, .weight = QFont::Bold}, view);
    operation_->setObjectName(QStringLiteral("detailOperation"));
    operation_->setMaxLines(2);
    head->addWidget(operation_, 1);
    column->addLayout(head);

    auto* facts = new QGridLayout();
    facts->setHorizontalSpacing(12);
    facts->setVerticalSpacing(8);
    facts->setColumnStretch(1, 1);
    time_ = addFact(facts, QStringLiteral("Дата и время"));
    status_ = addFact(facts, QStringLiteral("Статус"));
    // The source is the same for all entries, so its text is set here and no pointer to it is
    // kept.
    addFact(facts, QStringLiteral("Источник"))->setText(QStringLiteral("Локальный журнал"));
    column->addLayout(facts);

    column->addWidget(new Divider(view));
    column->addWidget(new AppText(QStringLiteral("Описание"), semibold(13), view));
    details_ = new AppText(QString(), TextStyle{.fontSize = 12, .opacity = 0.8}, view);
    details_->setObjectName(QStringLiteral("detailDetails"));
    details_->setTranslate(false);
    bindTranslation(details_, [this] { showJournalDetails(details_, detailsSource_); });
    column->addWidget(details_);
    column->addStretch(1);

    auto* note = rowLayout(nullptr, 6);
    auto* lock = new MaterialIconView(QStringLiteral("verified_user"), 16, view);
    lock->setColour(accent::statusGreen);
    note->addWidget(lock);
    note->addWidget(new AppText(QStringLiteral("Журнал хранится локально на устройстве"),
                                TextStyle{.fontSize = 11, .colour = accent::statusGreen}, view),
                    1);
    column->addLayout(note);
    return view;
}

// Without an entry it switches to the empty state and returns; the texts of the last entry stay in
// the hidden page until the next entry overwrites them.
void JournalDetail::setEntry(const std::optional<ActivityLogEntry>& entry) {
    entry_ = entry;
    stack_->setCurrentIndex(entry_ ? 1 : 0);
    if (!entry_) return;
    badge_->setColour(journalStatusColour(entry_->status));
    operation_->setText(journalOperationLabel(entry_->operation));
    time_->setText(journalDateText(entry_->timestamp));
    status_->setText(journalStatusLabel(entry_->status));
    detailsSource_ = entry_->details;
    showJournalDetails(details_, detailsSource_);
}

AppText* JournalDetail::addFact(QGridLayout* facts, const QString& label) {
    // An empty QGridLayout already counts one row, so the three facts land in rows 1, 2 and 3 and
    // row 0 stays empty. The texts start as children of this widget; Qt moves them to the entry
    // view when the grid is added to its column, so they hide together with that page.
    const int row = facts->rowCount();
    facts->addWidget(new AppText(label, muted(12), this), row, 0);
    auto* valueText = new AppText(QString(), semibold(12), this);
    valueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    facts->addWidget(valueText, row, 1);
    return valueText;
}

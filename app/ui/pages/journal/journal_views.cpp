#include "ui/pages/journal/journal_views.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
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
const QColor kNoteGreen(0x25, 0xC7, 0x7A);

AppText* cellText(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* cell = new AppText(text, style, parent);
    cell->setSingleLine();
    return cell;
}

// The entry's details in the scope's language, following language changes.
AppText* detailsText(const QString& details, const TextStyle& style, QWidget* parent) {
    auto* text = new AppText(QString(), style, parent);
    text->setTranslate(false);
    bindTranslation(text, [text, details] {
        text->setText(journalDetailsIn(details, AppLocaleScope::languageOf(text)));
    });
    return text;
}

TextStyle cellStyle() {
    TextStyle style;
    style.fontSize = 12;
    return style;
}

}  // namespace

const QList<TableCellSpec>& journalColumns() {
    static const QList<TableCellSpec> columns{
        {QStringLiteral("Время"), 1, 140},
        {QStringLiteral("Операция"), 3, std::nullopt},
        {QStringLiteral("Статус"), 1, 142},
        {QStringLiteral("Описание"), 4, std::nullopt},
    };
    return columns;
}

JournalRow::JournalRow(const ActivityLogEntry& entry, QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(TableHeader::kHorizontalPadding, 0, TableHeader::kHorizontalPadding, 0);
    row->setSpacing(TableHeader::kCellSpacing);
    const QList<TableCellSpec>& columns = journalColumns();

    AppText* time = cellText(journalDateText(entry.timestamp), cellStyle(), this);
    time->setTranslate(false);
    columns.at(0).addCell(row, time);
    TextStyle operationStyle = cellStyle();
    operationStyle.weight = QFont::DemiBold;
    operation_ = cellText(journalOperationLabel(entry.operation), operationStyle, this);
    columns.at(1).addCell(row, operation_);
    auto* statusCell = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusCell);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    status_ = new StatusPill(journalStatusLabel(entry.status), journalStatusColour(entry.status), QString(),
                             true, statusCell);
    statusLayout->addWidget(status_);
    statusLayout->addStretch(1);
    columns.at(2).addCell(row, statusCell);
    AppText* details = detailsText(entry.details, muted(12), this);
    details->setSingleLine();
    columns.at(3).addCell(row, details);
}

void JournalRow::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QString JournalRow::operationText() const { return operation_->displayedText(); }

void JournalRow::mouseReleaseEvent(QMouseEvent* event) {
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
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

JournalDetail::JournalDetail(const std::optional<ActivityLogEntry>& entry, QWidget* parent)
    : QWidget(parent), entry_(entry) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (!entry_) {
        column->addWidget(new EmptyState(QStringLiteral("touch_app"), QStringLiteral("Выберите событие")));
        return;
    }
    column->setSpacing(12);
    const QColor colour = journalStatusColour(entry_->status);
    auto* head = new QHBoxLayout();
    head->setSpacing(12);
    head->addWidget(
        new TintedIcon(QStringLiteral("receipt_long"), colour, kBadgeSize, TintedIcon::Shape::Circle, this));
    TextStyle operationStyle;
    operationStyle.fontSize = 15;
    operationStyle.weight = QFont::Bold;
    auto* operation = new AppText(journalOperationLabel(entry_->operation), operationStyle, this);
    operation->setObjectName(QStringLiteral("detailOperation"));
    operation->setMaxLines(2);
    head->addWidget(operation, 1);
    column->addLayout(head);

    facts_ = new QGridLayout();
    facts_->setHorizontalSpacing(12);
    facts_->setVerticalSpacing(8);
    facts_->setColumnStretch(1, 1);
    addFact(QStringLiteral("Дата и время"), journalDateText(entry_->timestamp));
    addFact(QStringLiteral("Статус"), journalStatusLabel(entry_->status));
    addFact(QStringLiteral("Источник"), QStringLiteral("Локальный журнал"));
    column->addLayout(facts_);

    column->addWidget(new Divider(this));
    TextStyle headingStyle;
    headingStyle.fontSize = 13;
    headingStyle.weight = QFont::DemiBold;
    column->addWidget(new AppText(QStringLiteral("Описание"), headingStyle, this));
    TextStyle detailsStyle = cellStyle();
    detailsStyle.opacity = 0.8;
    auto* details = detailsText(entry_->details, detailsStyle, this);
    details->setObjectName(QStringLiteral("detailDetails"));
    column->addWidget(details);
    column->addStretch(1);

    auto* note = new QHBoxLayout();
    note->setSpacing(6);
    auto* lock = new MaterialIconView(QStringLiteral("verified_user"), 16, this);
    lock->setColour(kNoteGreen);
    note->addWidget(lock);
    TextStyle noteStyle;
    noteStyle.fontSize = 11;
    noteStyle.colour = kNoteGreen;
    note->addWidget(new AppText(QStringLiteral("Журнал хранится локально на устройстве"), noteStyle, this),
                    1);
    column->addLayout(note);
}

void JournalDetail::addFact(const QString& label, const QString& value) {
    const int row = facts_->rowCount();
    facts_->addWidget(new AppText(label, muted(12), this), row, 0);
    TextStyle valueStyle = cellStyle();
    valueStyle.weight = QFont::DemiBold;
    auto* valueText = new AppText(value, valueStyle, this);
    valueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    facts_->addWidget(valueText, row, 1);
}

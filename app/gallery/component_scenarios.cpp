/*
 * Builds sample widgets for the shared interface components and registers them with the gallery
 * under a name and a window size. Each scenario is a function without arguments that assembles a
 * new widget tree from fixed sample texts, using small helpers for buttons, cards and table rows.
 * Registration stores the functions without calling them, so no widget exists until a scenario is
 * built. The root widget comes back without a parent and belongs to the caller, while layouts make
 * the inner widgets its children.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gallery/gallery_registry.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/brand_logo.h"
#include "ui/components/empty_state.h"
#include "ui/components/metric_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/status_pill.h"
#include "ui/components/table_header.h"
#include "ui/components/translation_binding.h"
#include "ui/components/z_card.h"
#include "ui/components/z_reveal.h"

namespace {

const QColor kBlue(0x2F, 0x9C, 0xFF);
const QColor kGreen(0x22, 0xC7, 0x79);
const QColor kAmber(0xFF, 0xB2, 0x3D);
const QColor kRed(0xFF, 0x53, 0x53);

QPushButton* button(const QString& text, QWidget* parent = nullptr) {
    auto* result = new QPushButton(parent);
    // The lambda captures the source text and translates from it on each call, so a text already
    // translated is never used as the input of the next translation.
    bindTranslation(result, [result, text] { result->setText(AppLocaleScope::translate(result, text)); });
    return result;
}

AppText* paragraph(const QString& text, bool translate = true) {
    auto* result = new AppText(text);
    result->setTranslate(translate);
    return result;
}

QWidget* sourceBadges() {
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    // Each source takes one grid row, with the badge's two flag values side by side in columns 0
    // and 1.
    const QStringList sources{"core", "fixture", "pending", "unavailable", ""};
    for (int row = 0; row < sources.size(); ++row) {
        grid->addWidget(new SourceBadge(sources.at(row), false), row, 0, Qt::AlignLeft);
        grid->addWidget(new SourceBadge(sources.at(row), true), row, 1, Qt::AlignLeft);
    }
    // Five sources fill rows 0 to 4, so row 5 is empty and takes all spare height. Without it the
    // badges would spread over the whole window.
    grid->setRowStretch(static_cast<int>(sources.size()), 1);
    return page;
}

ZCard* card(const QString& title, const QString& icon, const QString& body) {
    auto* result = new ZCard(paragraph(body));
    // An empty title or icon skips its setter, which leaves the card as constructed. The last card
    // in cards() relies on this to show a body alone.
    if (!title.isEmpty()) result->setTitle(title);
    if (!icon.isEmpty()) result->setIcon(icon);
    return result;
}

void showHovered(ZCard* target) {
    // No real pointer is over the widget, so hovering is imitated with an enter event. sendEvent
    // delivers it before returning and does not take ownership, which is why the event may live on
    // the stack. The three points are the local, scene and global positions.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(target, &enter);
}

QWidget* cards() {
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    grid->setSpacing(20);
    ZCard* plain = card("Состояние дисков", "storage", "Последнее состояние накопителей");
    plain->setTrailing(new StatusPill("Исправен", kGreen, "check_circle"));
    grid->addWidget(plain, 0, 0);
    ZCard* highlighted = card("Подробности", "info", "Журнал хранится локально на устройстве");
    highlighted->setHighlighted(true);
    grid->addWidget(highlighted, 0, 1);
    ZCard* hovered = card("История операций", "history", "Последние 100 событий");
    // The action must be set before the enter event is sent, so that the card already has it when
    // it handles the hover. Its body is empty because nothing is tapped in a picture.
    hovered->setTapAction([] {});
    showHovered(hovered);
    grid->addWidget(hovered, 1, 0);
    grid->addWidget(card(QString(), QString(), "Контролируемая очистка ненужных файлов"), 1, 1);
    return page;
}

QWidget* toolbar() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setSpacing(28);
    // A widget can have only one parent, so the wide and the narrow toolbar cannot share buttons
    // or a pill. Each call makes a new set.
    const auto makeToolbar = [] {
        return new PageToolbar(
            new StatusPill("ЛОКАЛЬНЫЙ ЖУРНАЛ", kBlue, "lock"),
            {button("Экспорт"), button("Обновить"), button("Проверить систему"), button("Умная очистка")});
    };
    column->addWidget(makeToolbar());
    auto* narrow = new QWidget();
    // The same four buttons get 320 pixels here instead of the page's width, to show how the
    // toolbar copes with too little room. The zero margins below give it all 320.
    narrow->setFixedWidth(320);
    auto* narrowLayout = new QVBoxLayout(narrow);
    narrowLayout->setContentsMargins(0, 0, 0, 0);
    narrowLayout->addWidget(makeToolbar());
    column->addWidget(narrow);
    column->addWidget(new PageToolbar(new SourceBadge("core", true), {button("Обновить")}));
    column->addStretch(1);
    return page;
}

QWidget* metricBoxes() {
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    grid->setSpacing(12);
    grid->addWidget(new MetricBox("receipt_long", kBlue, "Всего записей", "128"), 0, 0);
    grid->addWidget(new MetricBox("today", kGreen, "Сегодня", "12"), 0, 1);
    grid->addWidget(new MetricBox("lock", kAmber, "Формат журнала", "Локальный"), 0, 2);
    // 1610612736 bytes is 1.5 * 1024^3, a size with a fractional part in binary units.
    grid->addWidget(
        new MetricBox("storage", kBlue, "Свободно", ComposedText::size(1610612736), "Нет данных", true), 1,
        0);
    // 1048575 is 1024^2 - 1, one byte short of the next binary unit, so this box shows how a size
    // just under a unit boundary is rounded and labelled.
    grid->addWidget(new MetricBox("memory", kGreen, "Сегодня", ComposedText::size(1048575), QString(), true),
                    1, 1);
    grid->addWidget(new MetricBox("warning", kRed, "Недоступно", "—", "Нет данных", true), 1, 2);
    // The boxes use rows 0 and 1; the empty row 2 absorbs the remaining height and keeps them at
    // the top.
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* statusPills() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->addWidget(new StatusPill("Исправен", kGreen, "check_circle"), 0, Qt::AlignLeft);
    column->addWidget(new StatusPill("Требует внимания", kAmber, "warning"), 0, Qt::AlignLeft);
    column->addWidget(new StatusPill("Обнаружена неисправность", kRed, "error"), 0, Qt::AlignLeft);
    column->addWidget(new StatusPill("Средний", kBlue), 0, Qt::AlignLeft);
    column->addWidget(new StatusPill("/Users/anna/Library/Caches", kBlue, "folder", false), 0, Qt::AlignLeft);
    auto* narrow = new StatusPill("Обнаружена неисправность", kRed, "error");
    // This is the text and icon of the third pill again, capped at 130 pixels, so the full and the
    // squeezed form can be compared in one picture.
    narrow->setMaximumWidth(130);
    column->addWidget(narrow, 0, Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

// Builds one row whose cells are chosen by column position: 0 is a date, 1 a translated text, 2 a
// status pill, and later columns show their value as it stands. values needs an entry for every
// spec, since at() does not accept an index past the end. Moving a column in specs means changing
// the index checks here too.
QWidget* tableRow(const QList<TableCellSpec>& specs, const QStringList& values, const QColor& statusColour) {
    auto* row = new QWidget();
    row->setFixedHeight(48);
    auto* layout = new QHBoxLayout(row);
    // Margins and spacing come from TableHeader, and the cells go in through the same specs as the
    // header's, so that the columns line up under their titles.
    layout->setContentsMargins(TableHeader::kHorizontalPadding, 0, TableHeader::kHorizontalPadding, 0);
    layout->setSpacing(TableHeader::kCellSpacing);
    // Counterpart of the check box that table() hands to the header; leaving it out would shift
    // the cells against the titles.
    layout->addWidget(new QCheckBox());
    for (int index = 0; index < specs.size(); ++index) {
        QWidget* cell = nullptr;
        // The holder fills the column while the pill inside keeps its own width at the left edge.
        // Added directly, the pill itself would be the cell that the column sizes.
        if (index == 2) {
            auto* holder = new QWidget();
            auto* holderLayout = new QHBoxLayout(holder);
            holderLayout->setContentsMargins(0, 0, 0, 0);
            holderLayout->addWidget(new StatusPill(values.at(index), statusColour), 0, Qt::AlignLeft);
            cell = holder;
        } else if (index == 0) {
            // The time in the date form of the language it is shown in.
            const QDateTime time =
                QDateTime::fromString(values.at(index), QStringLiteral("dd.MM.yyyy HH:mm"));
            // The sample "12.03.2025 10:41" is parsed into 12 March 2025, 10:41, and passed on as
            // a date rather than as text, so its written form can follow the language. A sample in
            // another form would parse to an invalid date.
            auto* text = new AppText(ComposedText().addDateTime(time), TextStyle());
            text->setSingleLine();
            cell = text;
        } else {
            auto* text = new AppText(values.at(index));
            // Only the operation name is translated. Descriptions such as file paths are data and
            // must look the same in every language.
            text->setTranslate(index == 1);
            text->setSingleLine();
            cell = text;
        }
        specs.at(index).addCell(layout, cell);
    }
    return row;
}

QWidget* table() {
    // One list serves the header and all rows; a separate copy for either could drift and break
    // the alignment.
    const QList<TableCellSpec> specs{{"Время", 1, 170}, {"Операция", 3}, {"Статус", 1, 190}, {"Описание", 4}};
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new TableHeader(specs, new QCheckBox()));
    column->addWidget(tableRow(specs,
                               {"12.03.2025 10:41", "Очистка macOS", "Исправен",
                                "/Users/anna/Library/Caches/com.example.editor/Cache.db"},
                               kGreen));
    column->addWidget(tableRow(
        specs, {"12.03.2025 10:38", "Состояние дисков", "Требует внимания", "/Volumes/Backup"}, kAmber));
    column->addWidget(tableRow(specs, {"11.03.2025 18:02", "Сведения о хранилище", "Недоступно", "—"}, kRed));
    column->addStretch(1);
    auto* result = new ZCard(content);
    result->setTitle("История операций");
    result->setIcon("history");
    return result;
}

QWidget* emptyStates() {
    auto* page = new QWidget();
    auto* row = new QHBoxLayout(page);
    row->setSpacing(20);
    auto* journal = new ZCard(new EmptyState(
        "inbox", "Журнал пока пуст", "Запустите проверку или подготовьте план предварительного просмотра."));
    journal->setTitle("История операций");
    // The stretch factors 3 and 2 share the width, so the journal card gets about three fifths of
    // it and the details card two fifths.
    row->addWidget(journal, 3);
    auto* details = new ZCard(new EmptyState("touch_app", "Выберите событие"));
    details->setTitle("Подробности");
    row->addWidget(details, 2);
    return page;
}

QWidget* brand() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setSpacing(24);
    column->addWidget(new BrandLogo(), 0, Qt::AlignLeft);
    column->addWidget(new BrandWordmark(true), 0, Qt::AlignLeft);
    column->addWidget(new BrandWordmark(false), 0, Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

QWidget* reveal() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->addWidget(new ZReveal(card("Рекомендации", "auto_awesome", "Быстрые действия")));
    column->addStretch(1);
    return page;
}

}  // namespace

// The functions are passed by name, not called. Each scenario name must be new to the registry,
// because add() throws on a repeated one.
void addComponentScenarios(GalleryRegistry& registry) {
    registry.add({"source-badges", QSize(640, 300), sourceBadges});
    registry.add({"cards", QSize(820, 360), cards});
    registry.add({"page-toolbar", QSize(820, 300), toolbar});
    registry.add({"metric-boxes", QSize(820, 260), metricBoxes});
    registry.add({"status-pills", QSize(420, 300), statusPills});
    registry.add({"table", QSize(1000, 340), table});
    registry.add({"empty-states", QSize(820, 300), emptyStates});
    registry.add({"brand", QSize(420, 260), brand});
    registry.add({"reveal", QSize(520, 200), reveal});
}

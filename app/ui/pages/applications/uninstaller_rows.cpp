/*
 * Provides the rows of the application list and the residual table. A common base draws the
 * highlight and turns a left click into a stored callback; the two kinds of row add their widgets
 * and fill them from the page state. Because rows are reused for other items, the handlers
 * connected in the constructors read the item's id when clicked, and each show call rewrites what
 * the row displays. Ticks and clicks leave through the shared actions, and the boxes are set again
 * from the state on the next render.
 */
#include "ui/pages/applications/uninstaller_rows.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/applications/application_icon.h"
#include "ui/pages/applications/uninstaller_texts.h"

// Shared by the table header and ResidualRow, which keeps their columns aligned. ResidualRow takes
// the entries by index, 0 for the object, 1 for the risk and 2 for the size, so a new order here
// needs the same change there. The list is built on the first call and lives until the program
// ends, which makes returning a reference valid.
const QList<TableCellSpec>& residualColumns() {
    static const QList<TableCellSpec> columns{
        {QStringLiteral("Объект"), 3},
        {QStringLiteral("Риск"), 1},
        {QStringLiteral("Размер"), 0, 86, Qt::AlignRight},
    };
    return columns;
}

UninstallerRow::UninstallerRow(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void UninstallerRow::setHighlighted(bool highlighted) {
    // Renders call this for rows whose highlight has not changed, and those need no repaint.
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    update();
}

// An empty function makes the row inert, since mouseReleaseEvent() tests it before the call.
// ResidualRow uses this for blocked residuals.
void UninstallerRow::setClickAction(std::function<void()> action) { onClick_ = std::move(action); }

void UninstallerRow::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on the release and checks its position, so the user can back out by dragging off the
    // row before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) {
        onClick_();
    }
}

// Paints nothing unless highlighted, leaving the card's background as it is.
void UninstallerRow::paintEvent(QPaintEvent*) {
    if (!highlighted_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme theme = AppTheme::of(this);
    painter.setPen(QPen(withOpacity(theme.primary, 0.5), 1));
    painter.setBrush(withOpacity(theme.primary, 0.12));
    // A 1-pixel pen is centred on its path, so the rectangle is moved in by half a pixel. For a
    // row 100 wide the left edge lies at 0.5 and its line covers 0 to 1; at the right it covers 99
    // to 100, so the border is not cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// --- One application ----------------------------------------------------------

ApplicationRow::ApplicationRow(const UninstallerViewActions& actions, QWidget* parent)
    : UninstallerRow(parent),
      actions_(actions),
      icon_(new InstalledApplicationIcon(32, this)),
      name_(uninstallerValueText(QString(), uninstallerStyle(13, QFont::DemiBold), this)),
      facts_(uninstallerValueText(QString(), muted(11), this)),
      lock_(new MaterialIconView(QStringLiteral("lock"), 18, this)),
      box_(new TickBox(this)) {
    setObjectName(QStringLiteral("applicationRow"));
    auto* layout = rowLayout(this, 10, {10, 8, 10, 8});
    layout->addWidget(icon_);
    // Made without a parent widget, because the row already has its own layout; addLayout() below
    // takes it in.
    auto* texts = columnLayout(nullptr, 2);
    texts->addWidget(name_);
    texts->addWidget(facts_);
    layout->addLayout(texts, 1);
    lock_->setObjectName(QStringLiteral("protectedLock"));
    lock_->setColour(accent::amber);
    layout->addWidget(lock_);
    box_->setObjectName(QStringLiteral("batchBox"));
    layout->addWidget(box_);
    // Reads application_ at the time of the click, so the connection made once stays right when
    // the row is given another application.
    connect(box_, &TickBox::toggledByUser, this,
            [this](bool ticked) { actions_.toggleBatch(application_.id, ticked); });
    // Set once, unlike in ResidualRow, because the action depends on nothing but the stored
    // application. Whether a selection is allowed is decided by the page.
    setClickAction([this] { actions_.select(application_); });
}

void ApplicationRow::showApplication(const InstalledApplication& application,
                                     const UninstallerPageState& state) {
    // Kept as a copy, as the handlers need it after this call and the caller's list is temporary.
    application_ = application;
    setHighlighted(state.selected && state.selected->id == application.id);
    // Qt sends no mouse events to a disabled widget, so a busy page also stops clicks on the row
    // itself.
    setEnabled(!state.busy);
    icon_->setIconPath(application.iconPath);
    name_->setText(application.name);
    QStringList facts;
    // Leaves out empty parts so that no separator stands alone. A publisher "Acme" with version
    // "2.1" gives "Acme · 2.1", without a version just "Acme", and with neither an empty line.
    for (const QString& fact : {application.publisher, application.version}) {
        if (!fact.isEmpty()) facts.append(fact);
    }
    facts_->setText(facts.join(QStringLiteral(" · ")));
    // Lock and box exclude each other: an application that is not eligible shows the lock and
    // cannot be ticked for a batch.
    const bool eligible = isEligibleApplication(application);
    lock_->setVisible(!eligible);
    box_->setVisible(eligible);
    // Taken from the batch selection by id, so a tick follows its application when filtering moves
    // it to another row.
    box_->setCheckState(state.batchSelection.contains(application.id) ? Qt::Checked : Qt::Unchecked);
    box_->setEnabled(!state.busy);
}

// --- One residual ----------------------------------------------------------------

ResidualRow::ResidualRow(const UninstallerViewActions& actions, QWidget* parent)
    : UninstallerRow(parent),
      actions_(actions),
      box_(new TickBox(this)),
      folder_(new MaterialIconView(QStringLiteral("folder"), 20, this)),
      category_(new AppText(QString(), uninstallerStyle(13, QFont::DemiBold), this)),
      location_(uninstallerValueText(QString(), muted(11), this)),
      reason_(new AppText(QString(), muted(11), this)),
      blocked_(new AppText(QStringLiteral("Заблокировано: обнаружена системная зависимость"),
                           uninstallerStyle(11, QFont::DemiBold), this)),
      risk_(new AppText(QString(), uninstallerStyle(12, QFont::DemiBold), this)),
      size_(new AppText(QString(), uninstallerStyle(12), this)) {
    setObjectName(QStringLiteral("residualRow"));
    auto* layout = rowLayout(this, TableHeader::kCellSpacing,
                             {TableHeader::kHorizontalPadding, 8, TableHeader::kHorizontalPadding, 8});
    box_->setObjectName(QStringLiteral("residualBox"));
    // Uses residualId_, which showResidual() replaces, so the connection need not be made again
    // for another residual.
    connect(box_, &TickBox::toggledByUser, this,
            [this](bool ticked) { actions_.toggleResidual(residualId_, ticked); });
    layout->addWidget(box_, 0, Qt::AlignTop);
    layout->addWidget(folder_, 0, Qt::AlignTop);
    auto* cell = new QWidget(this);
    auto* column = columnLayout(cell, 2);
    category_->setSingleLine();
    column->addWidget(category_);
    column->addWidget(location_);
    // The reason wraps whole: in some languages it needs a third line.
    reason_->setTranslate(false);
    // Translates the tooltip again from the stored source when the language changes, since no
    // render needs to happen then.
    bindTranslation(reason_,
                    [this] { reason_->setToolTip(AppLocaleScope::translate(reason_, reasonSource_)); });
    column->addWidget(reason_);
    // Changes a copy of the current style, so the size and weight given in the constructor remain
    // and just the colour differs.
    TextStyle blocked = blocked_->textStyle();
    blocked.colour = accent::red;
    blocked_->setTextStyle(blocked);
    column->addWidget(blocked_);
    // The indexes follow the order in residualColumns(); the cells must be added in the same order
    // to stand under their headings.
    const QList<TableCellSpec>& columns = residualColumns();
    columns[0].addCell(layout, cell);
    columns[1].addCell(layout, risk_);
    size_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    columns[2].addCell(layout, size_);
}

void ResidualRow::showResidual(const ApplicationResidual& residual, const UninstallerPageState& state) {
    residualId_ = residual.id;
    // One flag drives the click action, the box and the blocked note, so they cannot disagree.
    const bool selectable = !state.isResidualBlocked(residual);
    const bool selected = state.isResidualSelected(residual);
    // Set on each call because the lambda holds the selection as it is now and asks for the
    // opposite: a ticked residual sends false, an unticked one true. A blocked residual gets an
    // empty function, which also removes the action left from the row's previous item.
    setClickAction(selectable ? std::function<void()>(
                                    [this, selected] { actions_.toggleResidual(residualId_, !selected); })
                              : std::function<void()>());
    box_->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    box_->setEnabled(selectable);
    folder_->setColour(riskColor(residual.risk));
    category_->setText(residual.category);
    location_->setText(displayPath(residual.location));
    // Holds the location as the plan gives it, beside the display form in the label.
    location_->setToolTip(residual.location);
    // An empty reason hides the whole line, so the heading written below does not appear without a
    // text.
    reason_->setVisible(!residual.reason.isEmpty());
    // The bridge gives its reasons as Russian source texts.
    reason_->setText(
        ComposedText(QStringLiteral("Почему найдено:")).addValue(QStringLiteral(" ")).add(residual.reason));
    // Stored before the tooltip is set, and read again by the translation binding; a stale value
    // would bring back the previous residual's reason on a language change.
    reasonSource_ = residual.reason;
    reason_->setToolTip(AppLocaleScope::translate(reason_, reasonSource_));
    blocked_->setVisible(!selectable);
    TextStyle risk = risk_->textStyle();
    risk.colour = riskColor(residual.risk);
    risk_->setTextStyle(risk);
    risk_->setText(riskLabel(residual.risk));
    // Zero bytes is shown as a dash instead of a size.
    size_->setText(residual.sizeBytes == 0 ? ComposedText().addValue(QStringLiteral("—"))
                                           : ComposedText::size(residual.sizeBytes));
}

/*
 * Builds the uninstaller's panels as fresh widget trees from a given page state: the application
 * list, the plan with its residuals, the details and the compact actions. Nothing here updates a
 * panel in place, so a changed state shows only after the panel is built again. Clicks and ticks
 * go out through the action callbacks, which the widgets copy because they outlive the call.
 * Panels with a scrolling part hand its scroll area back through a reference, which is null when a
 * note or spinner takes its place. Texts composed for the shown language are set in bound
 * callbacks, so that they can be rebuilt when it changes.
 */
#include "ui/pages/applications/uninstaller_views.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/applications/uninstaller_texts.h"

namespace {

const QColor kUninstallerGreen(0x22, 0xC7, 0x79);
const QColor kUninstallerAmber(0xFF, 0xB2, 0x3D);
const QColor kUninstallerRed(0xFF, 0x53, 0x53);
constexpr int kApplicationListWidth = 330;
constexpr int kDetailsWidth = 280;

TextStyle uninstallerStyle(qreal size, std::optional<QFont::Weight> weight = std::nullopt) {
    TextStyle style;
    style.fontSize = size;
    style.weight = weight;
    return style;
}

// A value shown as it is (names, paths, versions): on one line, on up to MAX_LINES lines, or wrapped on
// as many lines as it needs when MAX_LINES is 0.
AppText* uninstallerValueText(const QString& text, const TextStyle& style, QWidget* parent,
                              int maxLines = 1) {
    auto* label = new AppText(text, style, parent);
    label->setTranslate(false);
    if (maxLines == 1) {
        label->setSingleLine();
    } else if (maxLines > 1) {
        label->setMaxLines(maxLines);
        label->setOverflow(AppText::Overflow::Ellipsis);
    }
    return label;
}

// A row that selects or toggles on a click and is tinted when highlighted.
class UninstallerRow : public QWidget {
  public:
    // The highlight and the action are fixed for the row's lifetime; another selection needs a new
    // row. An empty action makes a row that ignores clicks.
    UninstallerRow(bool highlighted, std::function<void()> onClick, QWidget* parent = nullptr)
        : QWidget(parent), highlighted_(highlighted), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must still be inside the row, so pressing and then dragging off cancels the
        // click. The action is checked because calling an empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) {
            onClick_();
        }
    }
    void paintEvent(QPaintEvent*) override {
        // An ordinary row paints nothing itself and lets what is behind it show through.
        if (!highlighted_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme theme = AppTheme::of(this);
        painter.setPen(QPen(withOpacity(theme.primary, 0.5), 1));
        painter.setBrush(withOpacity(theme.primary, 0.12));
        // Inset by half a pixel so that the one-pixel outline lies wholly inside the row: at
        // height 50 the lower edge is drawn at 49.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

  private:
    bool highlighted_;
    std::function<void()> onClick_;
};

// A box tinted with COLOUR around its content.
class TintedBox : public QWidget {
  public:
    TintedBox(const QColor& colour, QWidget* parent = nullptr) : QWidget(parent), colour_(colour) {}

  protected:
    // Painted before the children, so the tint lies behind the content. The colour is set once at
    // construction, since the card is rebuilt with each new analysis.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(colour_, 0.45), 1));
        painter.setBrush(withOpacity(colour_, 0.1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    }

  private:
    QColor colour_;
};

// A title that shows or hides its content; closed at first.
QWidget* collapsedSection(const ComposedText& title, const QColor& titleColour, QWidget* content,
                          QWidget* parent) {
    // The content must come without a lasting parent, since the new section takes it over. An
    // invalid title colour leaves the button's own colour alone.
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* toggle = new QToolButton(section);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setCheckable(true);
    if (titleColour.isValid()) {
        toggle->setStyleSheet(QStringLiteral("color: %1;").arg(titleColour.name()));
    }
    // A tool button takes plain text, so the composed title is resolved here for the button's
    // language. The title is captured by value because the callback outlives this call.
    bindTranslation(toggle, [toggle, title] { toggle->setText(title.shownIn(toggle)); });
    column->addWidget(toggle);
    content->setParent(section);
    // Hidden explicitly so that showing the section does not reveal it; this matches the unchecked
    // button and its right arrow.
    content->setVisible(false);
    column->addWidget(content);
    // The content is the connection's context, so the link ends when the content is destroyed.
    // Button and content share the section as parent, so the captured pointers live equally long.
    QObject::connect(toggle, &QToolButton::toggled, content, [toggle, content](bool open) {
        content->setVisible(open);
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    return section;
}

ZCard* titledCard(const QString& title, QWidget* content, QWidget* parent = nullptr) {
    auto* card = new ZCard(content, parent);
    card->setTitle(title);
    return card;
}

QWidget* centredNote(const QString& text, QWidget* parent) {
    auto* note = new AppText(text, muted(13), parent);
    note->setAlignment(Qt::AlignCenter);
    return note;
}

QWidget* spinnerBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    // Equal stretches above and below keep the spinner in the middle of whatever height the panel
    // has.
    layout->addStretch(1);
    layout->addWidget(new BusySpinner(28, box), 0, Qt::AlignCenter);
    layout->addStretch(1);
    return box;
}

// The caller gets two handles: the scroll area to place in its panel, and through the reference
// the column to fill with rows. The content widget already belongs to the scroll area, so rows can
// be added at once and reached later through widget().
QScrollArea* scrollingColumn(QVBoxLayout*& column) {
    auto* content = new QWidget();
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);
    return transparentScroll(content);
}

// --- Application list -----------------------------------------------------

QWidget* applicationRow(const UninstallerPageState& state, const InstalledApplication& application,
                        const UninstallerViewActions& actions) {
    // Compared by id, so the row stays marked even if other fields of the selected record differ.
    // With no selection the second half is not evaluated.
    const bool selected = state.selected && state.selected->id == application.id;
    // Actions and application are copied into the callback, since the references end with this
    // call while the row lives on.
    auto* row = new UninstallerRow(selected, [actions, application] { actions.select(application); });
    row->setObjectName(QStringLiteral("applicationRow"));
    // Disabling the row also disables its children and stops its clicks, so nothing in the list
    // reacts while the page is busy.
    row->setEnabled(!state.busy);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    layout->addWidget(applicationIcon(application.iconPath, 32, row));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(uninstallerValueText(application.name, uninstallerStyle(13, QFont::DemiBold), row));
    QStringList facts;
    // Empty facts are dropped before joining, so the separator appears just between two known
    // ones: a version alone shows without a leading dot.
    for (const QString& fact : {application.publisher, application.version}) {
        if (!fact.isEmpty()) facts.append(fact);
    }
    texts->addWidget(uninstallerValueText(facts.join(QStringLiteral(" · ")), muted(11), row));
    layout->addLayout(texts, 1);
    // An application that may not be removed gets a lock in place of the box, so it cannot be
    // ticked for the batch here. Its row can still be clicked to select it.
    if (!isEligibleApplication(application)) {
        auto* lock = new MaterialIconView(QStringLiteral("lock"), 18, row);
        lock->setObjectName(QStringLiteral("protectedLock"));
        lock->setColour(kUninstallerAmber);
        layout->addWidget(lock);
    } else {
        auto* box = new TickBox(row);
        box->setObjectName(QStringLiteral("batchBox"));
        box->setCheckState(state.batchSelection.contains(application.id) ? Qt::Checked : Qt::Unchecked);
        box->setEnabled(!state.busy);
        // The row is the context, so the connection ends with it. The id alone is copied, as
        // toggleBatch needs nothing more of the record.
        QObject::connect(box, &TickBox::toggledByUser, row,
                         [actions, id = application.id](bool ticked) { actions.toggleBatch(id, ticked); });
        layout->addWidget(box);
    }
    return row;
}

// --- Plan panel ---------------------------------------------------------------

const QList<TableCellSpec>& residualColumns() {
    // Built once and shared by header and rows. residualRow takes the columns by position 0, 1 and
    // 2, so a change of order or number here must be made there too.
    static const QList<TableCellSpec> columns{
        {QStringLiteral("Объект"), 3},
        {QStringLiteral("Риск"), 1},
        {QStringLiteral("Размер"), 0, 86, Qt::AlignRight},
    };
    return columns;
}

QWidget* residualObjectCell(const UninstallerPageState& state, const ApplicationResidual& residual,
                            QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* category = new AppText(residual.category, uninstallerStyle(13, QFont::DemiBold), cell);
    category->setSingleLine();
    column->addWidget(category);
    // The label shows the path in its display form on one line; the tooltip keeps the location
    // exactly as the plan gave it.
    AppText* location = uninstallerValueText(displayPath(residual.location), muted(11), cell);
    location->setToolTip(residual.location);
    column->addWidget(location);
    // Lead-in and reason are added as separate pieces, so each is translated on its own, with the
    // space between them as a plain value.
    if (!residual.reason.isEmpty()) {
        // The bridge gives its reasons as Russian source texts.
        AppText* reason = composedLabel(ComposedText(QStringLiteral("Почему найдено:"))
                                            .addValue(QStringLiteral(" "))
                                            .add(residual.reason),
                                        muted(11), cell);
        reason->setMaxLines(2);
        reason->setOverflow(AppText::Overflow::Ellipsis);
        // The label is cut after two lines, so the tooltip carries the whole reason. Tooltips are
        // not translated by the label, hence the bound callback with its own copy of the text.
        bindTranslation(reason, [reason, text = residual.reason] {
            reason->setToolTip(AppLocaleScope::translate(reason, text));
        });
        column->addWidget(reason);
    }
    // Explains why the box of this row is disabled; residualRow asks the state the same question
    // to disable it.
    if (state.isResidualBlocked(residual)) {
        TextStyle blocked = uninstallerStyle(11, QFont::DemiBold);
        blocked.colour = kUninstallerRed;
        column->addWidget(
            new AppText(QStringLiteral("Заблокировано: обнаружена системная зависимость"), blocked, cell));
    }
    return cell;
}

QWidget* residualRow(const UninstallerPageState& state, const ApplicationResidual& residual,
                     const UninstallerViewActions& actions) {
    // A blocked residual loses both ways of being ticked: the row gets an empty action and the box
    // is disabled.
    const bool selectable = !state.isResidualBlocked(residual);
    const bool selected = state.isResidualSelected(residual);
    // The click asks for the opposite of the selection at build time: a selected row sends false.
    // The row therefore has to be rebuilt after a change, or a second click would send the same
    // value again. Residual rows are not tinted; the box alone shows the selection.
    auto* row = new UninstallerRow(false, selectable ? std::function<void()>([actions, residual, selected] {
                                       actions.toggleResidual(residual.id, !selected);
                                   })
                                                     : std::function<void()>());
    row->setObjectName(QStringLiteral("residualRow"));
    auto* layout = new QHBoxLayout(row);
    // Margins and spacing are the header's own constants, so the cells stay under their column
    // titles.
    layout->setContentsMargins(TableHeader::kHorizontalPadding, 8, TableHeader::kHorizontalPadding, 8);
    layout->setSpacing(TableHeader::kCellSpacing);
    auto* box = new TickBox(row);
    box->setObjectName(QStringLiteral("residualBox"));
    box->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    box->setEnabled(selectable);
    // The box sends its new tick value directly, while a click elsewhere on the row goes through
    // the row's own action; both end in toggleResidual.
    QObject::connect(box, &TickBox::toggledByUser, row,
                     [actions, id = residual.id](bool ticked) { actions.toggleResidual(id, ticked); });
    layout->addWidget(box, 0, Qt::AlignTop);
    auto* folder = new MaterialIconView(QStringLiteral("folder"), 20, row);
    folder->setColour(riskColor(residual.risk));
    layout->addWidget(folder, 0, Qt::AlignTop);
    const QList<TableCellSpec>& columns = residualColumns();
    // The cells must be added in column order after the box and the folder, whose room the header
    // reserves with its leading widget.
    columns[0].addCell(layout, residualObjectCell(state, residual, row));
    TextStyle risk = uninstallerStyle(12, QFont::DemiBold);
    risk.colour = riskColor(residual.risk);
    columns[1].addCell(layout, new AppText(riskLabel(residual.risk), risk, row));
    // A size of 0 is shown as a dash, not as zero bytes; the dash goes in as a value so that it is
    // not translated.
    auto* size = new AppText(residual.sizeBytes == 0 ? ComposedText().addValue(QStringLiteral("—"))
                                                     : ComposedText::size(residual.sizeBytes),
                             uninstallerStyle(12), row);
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    columns[2].addCell(layout, size);
    return row;
}

// The state must hold a plan, since it is read without a check; uninstallerPlanPanel calls this
// after ruling out a missing or empty one.
QWidget* residualTable(const UninstallerPageState& state, const UninstallerViewActions& actions,
                       QScrollArea*& scroll) {
    auto* table = new QWidget();
    auto* column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new TickBox();
    header->setObjectName(QStringLiteral("residualHeaderBox"));
    const Qt::CheckState value = state.residualSelectionValue();
    header->setCheckState(value);
    // Only a fully ticked header offers to clear the selection; an empty or partly ticked one
    // offers to select the rest. The value is captured, so the hint belongs to the state this
    // table was built from.
    bindTranslation(header, [header, value] {
        header->setToolTip(AppLocaleScope::translate(
            header, value == Qt::Checked ? QStringLiteral("Снять выбор") : QStringLiteral("Выбрать всё")));
    });
    // The box's new value is ignored: the action receives just the click, and the decision what to
    // select lies behind it.
    QObject::connect(header, &TickBox::toggledByUser, table,
                     [actions](bool) { actions.clickResidualHeader(); });
    // The folder symbol's place, so the columns line up with the rows.
    auto* leading = new QWidget();
    auto* leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(0, 0, 0, 0);
    leadingRow->setSpacing(TableHeader::kCellSpacing);
    leadingRow->addWidget(header);
    // Equals the size of the folder symbol in residualRow; changing one without the other shifts
    // the titles away from their columns.
    leadingRow->addSpacing(20);
    column->addWidget(new TableHeader(residualColumns(), leading, table));
    QVBoxLayout* rows = nullptr;
    // Only the rows go into the scroll area, so the header stays in place while they move.
    scroll = scrollingColumn(rows);
    for (const ApplicationResidual& residual : state.plan->residuals) {
        rows->addWidget(residualRow(state, residual, actions));
    }
    // Takes up the spare height, so a few rows stay together at the top instead of spreading over
    // the panel.
    rows->addStretch(1);
    column->addWidget(scroll, 1);
    return table;
}

// --- Details panel ---------------------------------------------------------------

QWidget* detailRow(const QString& label, QWidget* value, QWidget* parent) {
    // Takes the value widget over, so callers create it without a parent and leave its deletion to
    // the row.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    auto* name = new AppText(label, muted(11), row);
    name->setSingleLine();
    layout->addWidget(name, 0, Qt::AlignTop);
    value->setParent(row);
    // Alignment and the two-line limit exist on AppText, so another kind of widget is placed as it
    // comes. A longer text ends in an ellipsis.
    if (auto* text = qobject_cast<AppText*>(value)) {
        text->setAlignment(Qt::AlignRight | Qt::AlignTop);
        text->setMaxLines(2);
        text->setOverflow(AppText::Overflow::Ellipsis);
    }
    layout->addWidget(value, 1);
    return row;
}

// The flag separates the page's own wording, such as "Не указан", from data such as a publisher's
// name, which must stay as it is. The label has no parent until detailRow adopts it.
AppText* detailValue(const QString& text, bool translate) {
    auto* value = new AppText(text, uninstallerStyle(12));
    value->setTranslate(translate);
    return value;
}

// "3 · 1,20 ГБ": a count and a size in the shown language.
AppText* countAndSizeValue(qsizetype count, qint64 bytes) {
    return new AppText(ComposedText().addValue(QString::number(count) + QStringLiteral(" · ")).addSize(bytes),
                       uninstallerStyle(12));
}

// Symbol and source line take the risk colour of this evidence, not that of the whole analysis, so
// one severe item stands out in a milder card.
QWidget* evidenceItem(const ApplicationDependencyEvidence& evidence, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* symbol =
        new MaterialIconView(evidence.blocking ? QStringLiteral("block") : QStringLiteral("link"), 16, item);
    symbol->setColour(riskColor(evidence.risk));
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(uninstallerValueText(evidence.name, uninstallerStyle(12, QFont::DemiBold), item, 2));
    if (!evidence.reason.isEmpty())
        texts->addWidget(uninstallerValueText(evidence.reason, muted(11), item, 5));
    // Shows no more than the first four related names, without a hint that others follow.
    for (const QString& related : evidence.related.mid(0, 4)) {
        texts->addWidget(uninstallerValueText(QStringLiteral("• ") + related, muted(11), item, 2));
    }
    TextStyle source = uninstallerStyle(10);
    source.colour = riskColor(evidence.risk);
    texts->addWidget(
        uninstallerValueText(evidence.source + QStringLiteral(" · ") + evidence.confidence, source, item));
    row->addLayout(texts, 1);
    return item;
}

QWidget* impactAnalysisCard(const ApplicationImpactAnalysis& analysis, QWidget* parent) {
    const QColor colour = riskColor(analysis.risk);
    auto* card = new TintedBox(colour, parent);
    card->setObjectName(QStringLiteral("impactAnalysisCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    // Blocking evidence is collected first and the rest appended, each group keeping its order.
    QList<ApplicationDependencyEvidence> ordered;
    std::copy_if(analysis.items.begin(), analysis.items.end(), std::back_inserter(ordered),
                 [](const ApplicationDependencyEvidence& item) { return item.blocking; });
    // Must be read between the two passes, while the list holds blocking items alone. With two
    // blocking items out of five it is 2, and the list grows to 5 afterwards.
    const qsizetype blocking = ordered.size();
    std::copy_if(analysis.items.begin(), analysis.items.end(), std::back_inserter(ordered),
                 [](const ApplicationDependencyEvidence& item) { return !item.blocking; });

    auto* header = new QHBoxLayout();
    auto* symbol = new MaterialIconView(
        blocking > 0 ? QStringLiteral("warning") : QStringLiteral("checklist"), 18, card);
    symbol->setColour(colour);
    header->addWidget(symbol);
    header->addWidget(
        new AppText(QStringLiteral("Анализ последствий"), uninstallerStyle(13, QFont::DemiBold), card), 1);
    header->addWidget(new AppText(
        analysis.status == QLatin1String("complete") ? QStringLiteral("полный") : QStringLiteral("частичный"),
        muted(10), card));
    column->addLayout(header);
    AppText* summary = uninstallerValueText(analysis.summary, uninstallerStyle(12), card, 0);
    // The bridge's summary is a Russian source text; the evidence below is its data.
    summary->setTranslate(true);
    column->addWidget(summary);
    // Without evidence the card ends at the summary, so there is no empty section to open.
    if (ordered.isEmpty()) return card;

    auto* evidence = new QWidget();
    auto* list = new QVBoxLayout(evidence);
    list->setContentsMargins(0, 0, 0, 0);
    for (const ApplicationDependencyEvidence& item : ordered) list->addWidget(evidenceItem(item, evidence));
    // Blocking conditions take over the title with their own count and the card's colour;
    // otherwise the title offers the evidence with the number of all items.
    const ComposedText title =
        blocking > 0
            ? ComposedText(QStringLiteral("Блокирующие условия: ")).addValue(QString::number(blocking))
            : ComposedText(QStringLiteral("Показать доказательства ("))
                  .addValue(QString::number(ordered.size()) + QStringLiteral(")"));
    column->addWidget(collapsedSection(title, blocking > 0 ? colour : QColor(), evidence, card));
    return card;
}

// Shows a spinner, a verdict or a note, depending on the state. Loading and the signature are
// independent: while a first check runs, the spinner stands beside the title and "Нет данных"
// below it.
QWidget* signatureSection(const UninstallerPageState& state, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout();
    auto* verified = new MaterialIconView(QStringLiteral("verified"), 18, section);
    // A missing signature counts as not valid and is not dereferenced; the symbol then keeps the
    // theme's primary colour.
    const bool valid = state.signature && isValidSignature(*state.signature);
    verified->setColour(valid ? kUninstallerGreen : AppTheme::of(parent).primary);
    header->addWidget(verified);
    header->addWidget(
        new AppText(QStringLiteral("Цифровая подпись"), uninstallerStyle(13, QFont::DemiBold), section), 1);
    if (state.signatureLoading) header->addWidget(new BusySpinner(14, section));
    column->addLayout(header);
    if (!state.signature) {
        column->addWidget(new AppText(QStringLiteral("Нет данных"), muted(12), section));
        return section;
    }
    auto* label = new AppText(QString(), muted(12), section);
    label->setObjectName(QStringLiteral("signatureLabel"));
    // The text arrives already translated from signatureLabel, so the label must leave it alone.
    label->setTranslate(false);
    label->setMaxLines(3);
    label->setOverflow(AppText::Overflow::Ellipsis);
    // A copy, because the callback runs after the reference to the state may have ended.
    const ApplicationSignature signature = *state.signature;
    bindTranslation(label, [label, signature] { label->setText(signatureLabel(signature, label)); });
    column->addWidget(label);
    const QString evidence = signatureEvidence(signature);
    if (!evidence.isEmpty()) {
        // Created without a parent; the collapsed section adopts it. Its text can be selected with
        // the mouse, so a hash or path can be copied.
        auto* text = new QLabel(evidence);
        text->setObjectName(QStringLiteral("signatureEvidence"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(
            collapsedSection(ComposedText(QStringLiteral("Технические сведения")), QColor(), text, section));
    }
    return section;
}

// Does not check for an empty list and would then show a title over nothing;
// uninstallerDetailsPanel calls it just when the plan has conditions.
QWidget* warningsSection(const QStringList& warnings, QWidget* parent) {
    auto* lines = new QWidget();
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    for (const QString& warning : warnings) {
        // The bridge's conditions are Russian source texts.
        column->addWidget(
            composedLabel(ComposedText().addValue(QStringLiteral("• ")).add(warning), muted(11), lines));
    }
    return collapsedSection(ComposedText(QStringLiteral("Условия безопасного удаления")), QColor(), lines,
                            parent);
}

void addFactRows(const UninstallerPageState& state, QVBoxLayout* column, QWidget* parent) {
    // Requires a selected application; the details panel returns early without one.
    const InstalledApplication& application = *state.selected;
    column->addWidget(detailRow(QStringLiteral("Издатель"),
                                application.publisher.isEmpty()
                                    ? detailValue(QStringLiteral("Не указан"), true)
                                    : detailValue(application.publisher, false),
                                parent));
    column->addWidget(
        detailRow(QStringLiteral("Установщик"), detailValue(application.installerType, false), parent));
    // A size of 0 stands for unknown and is shown in words; otherwise the size is formatted for
    // the shown language.
    column->addWidget(
        detailRow(QStringLiteral("Размер"),
                  application.estimatedSizeBytes == 0
                      ? detailValue(QStringLiteral("Не определён"), true)
                      : new AppText(ComposedText::size(application.estimatedSizeBytes), uninstallerStyle(12)),
                  parent));
    const bool lastUsedKnown = application.lastUsedAtMs.has_value();
    column->addWidget(detailRow(QStringLiteral("Последнее использование"),
                                detailValue(lastUsedText(application.lastUsedAtMs), !lastUsedKnown), parent));
    // An unknown location leaves the row out altogether, unlike publisher and size, which get a
    // placeholder.
    if (!application.installLocation.isEmpty()) {
        AppText* location = detailValue(displayPath(application.installLocation), false);
        location->setToolTip(application.installLocation);
        column->addWidget(detailRow(QStringLiteral("Расположение"), location, parent));
    }
    // No plan and a plan without residuals both give 0 and the same note. The total below is read
    // just when the count is not 0, which also guarantees that the plan exists.
    const qsizetype residuals = state.plan ? state.plan->residuals.size() : 0;
    column->addWidget(detailRow(QStringLiteral("Найдено следов"),
                                residuals == 0
                                    ? detailValue(QStringLiteral("Нет дополнительных следов"), true)
                                    : countAndSizeValue(residuals, state.plan->totalBytes),
                                parent));
    const QStringList categories = state.plan ? residualCategories(state.plan->residuals) : QStringList();
    if (!categories.isEmpty()) {
        auto* value = new AppText(QString(), uninstallerStyle(12));
        value->setObjectName(QStringLiteral("categoriesValue"));
        value->setTranslate(false);
        // Label and tooltip are rebuilt together: the label names the first category and counts
        // the others, the tooltip lists them all, one to a line. The list is copied for the
        // callback.
        bindTranslation(value, [value, categories] {
            value->setText(categoriesText(categories, value));
            QStringList shown;
            for (const QString& category : categories)
                shown.append(AppLocaleScope::translate(value, category));
            value->setToolTip(shown.join(QLatin1Char('\n')));
        });
        column->addWidget(detailRow(QStringLiteral("Категории"), value, parent));
    }
    // Count and size cover the residuals selected for removal, so they can be smaller than the
    // found ones above.
    column->addWidget(detailRow(QStringLiteral("Выбрано"),
                                countAndSizeValue(state.selectedResiduals().size(), state.selectedBytes()),
                                parent));
}

// The three actions of the details panel and of the compact card.
void addActionButtons(const UninstallerPageState& state, const UninstallerViewActions& actions,
                      QBoxLayout* layout, QWidget* parent, bool compact) {
    // The compact card also locks its buttons while a plan is being prepared. With planning on and
    // busy off, its buttons are disabled, while in the details panel the conditions of each button
    // decide.
    const bool idle = !state.busy && !(compact && state.planning);
    auto* cache = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("cleaning_services"),
                                   QStringLiteral("Очистить кэш"), parent);
    cache->setObjectName(QStringLiteral("cleanCacheButton"));
    cache->setEnabled(idle && state.selected.has_value());
    QObject::connect(cache, &QAbstractButton::clicked, parent, [actions] { actions.cleanCache(); });
    auto* allTraces = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("delete_sweep"),
                                       QStringLiteral("Удалить все следы"), parent);
    allTraces->setObjectName(QStringLiteral("removeAllTracesButton"));
    allTraces->setStyleSheet(QStringLiteral("color: #FF5353;"));
    bindTranslation(allTraces, [allTraces] {
        allTraces->setToolTip(AppLocaleScope::translate(allTraces, QStringLiteral("Удалить все следы")));
    });
    allTraces->setEnabled(idle && state.canRemoveAllTraces());
    // Both removal buttons end in the same action: true asks for all traces to go too, false for
    // the ordinary removal.
    QObject::connect(allTraces, &QAbstractButton::clicked, parent, [actions] { actions.uninstall(true); });
    auto* remove = new ActionButton(
        ActionButton::Kind::Filled, QStringLiteral("delete"),
        state.busy ? QStringLiteral("Удаление…") : QStringLiteral("Удалить приложение"), parent);
    remove->setObjectName(QStringLiteral("uninstallButton"));
    // While busy the button changes its wording and is disabled as well, since idle is then false.
    remove->setBusy(state.busy);
    remove->setEnabled(idle && state.canUninstallSelected());
    QObject::connect(remove, &QAbstractButton::clicked, parent, [actions] { actions.uninstall(false); });
    // The order here is the order on screen; the caller's layout decides whether the buttons stand
    // below or beside one another.
    for (ActionButton* button : {cache, allTraces, remove}) layout->addWidget(button);
}

}  // namespace

QWidget* applicationIcon(const QString& iconPath, int size, QWidget* parent) {
    static const QStringList kImageEndings{".png", ".jpg", ".jpeg", ".webp", ".icns"};
    // The ending is tested first, so the disk is not touched for an empty path or another kind of
    // file.
    const bool isImage =
        std::any_of(kImageEndings.begin(), kImageEndings.end(),
                    [&iconPath](const QString& ending) { return iconPath.endsWith(ending); });
    QImage image;
    if (isImage && QFileInfo(iconPath).isFile()) {
        QImageReader reader(iconPath);
        // Decoded at twice the shown size to stay sharp on dense screens: an icon of 32 is read at
        // 64 by 64 pixels.
        reader.setScaledSize(QSize(size, size) * 2);
        image = reader.read();
    }
    auto* icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("applicationIcon"));
    icon->setFixedSize(size, size);
    // Every failure meets here: another ending, a missing file or an unreadable image leaves the
    // image null, and a symbol on a tinted square stands in.
    if (image.isNull()) {
        auto* symbol = new MaterialIconView(QStringLiteral("apps"), size * 6 / 10, icon);
        // Centres the symbol by hand, as the label has no layout. For size 32 the symbol is 19
        // wide and moves by 6; for 60 it is 36 and moves by 12.
        symbol->move((size - size * 6 / 10) / 2, (size - size * 6 / 10) / 2);
        const QColor primary = AppTheme::of(parent).primary;
        icon->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 40); border-radius: %4px;")
                                .arg(primary.red())
                                .arg(primary.green())
                                .arg(primary.blue())
                                .arg(size / 4));
        symbol->setColour(primary);
        return icon;
    }
    QPixmap rounded(QSize(size, size) * 2);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the clip
    // stay transparent.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The radius is in doubled pixels: for size 32 it is 16, which shows as 8, the same rounding
    // as the fallback's size / 4.
    clip.addRoundedRect(QRectF(rounded.rect()), size / 2.0, size / 2.0);
    painter.setClipPath(clip);
    const QImage fitted = image.scaled(rounded.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(
        QPointF((rounded.width() - fitted.width()) / 2.0, (rounded.height() - fitted.height()) / 2.0),
        fitted);
    // Painting must be finished before the pixmap is changed further and handed to the label.
    painter.end();
    // Tells Qt that two pixels make one unit, so the 64-pixel image fills the 32-unit label
    // instead of overflowing it.
    rounded.setDevicePixelRatio(2);
    icon->setPixmap(rounded);
    return icon;
}

QWidget* uninstallerApplicationList(const UninstallerPageState& state, const UninstallerViewActions& actions,
                                    QScrollArea*& scroll) {
    // Cleared at once, so the caller sees null when a spinner or a note is shown and must check
    // before using it.
    scroll = nullptr;
    const QList<InstalledApplication> applications = state.filteredApplications();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // A running scan hides the rows even if some applications are already known.
    if (state.scanning) {
        column->addWidget(spinnerBox(content), 1);
    } else if (applications.isEmpty()) {
        column->addWidget(centredNote(QStringLiteral("Приложения не найдены"), content), 1);
    } else {
        QVBoxLayout* rows = nullptr;
        scroll = scrollingColumn(rows);
        for (const InstalledApplication& application : applications) {
            rows->addWidget(applicationRow(state, application, actions));
        }
        rows->addStretch(1);
        column->addWidget(scroll, 1);
    }
    ZCard* card = titledCard(QStringLiteral("Установленные приложения"), content);
    card->setObjectName(QStringLiteral("applicationList"));
    // Counts the applications that pass the filter, so the number matches the rows and not the
    // whole set.
    card->setTrailing(uninstallerValueText(QString::number(applications.size()), muted(12), card));
    return card;
}

QWidget* uninstallerPlanPanel(const UninstallerPageState& state, const UninstallerViewActions& actions,
                              QScrollArea*& scroll) {
    scroll = nullptr;
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The order of the checks matters: the selection is dereferenced only after the first one, and
    // the table is reached only with a plan that has residuals. Protection comes before planning,
    // so a protected application shows its note and not a spinner.
    if (!state.selected) {
        column->addWidget(centredNote(QStringLiteral("Выберите приложение"), content), 1);
    } else if (!isEligibleApplication(*state.selected)) {
        column->addWidget(
            centredNote(
                QStringLiteral("Это приложение защищено или не имеет безопасного штатного деинсталлятора."),
                content),
            1);
    } else if (state.planning) {
        column->addWidget(spinnerBox(content), 1);
    } else if (!state.plan || state.plan->residuals.isEmpty()) {
        column->addWidget(
            centredNote(QStringLiteral("Дополнительные следы не найдены. В Корзину будет перемещён "
                                       "только пакет приложения."),
                        content),
            1);
    } else {
        column->addWidget(residualTable(state, actions, scroll), 1);
    }
    auto* card = new ZCard(content);
    card->setObjectName(QStringLiteral("planPanel"));
    if (!state.selected) {
        card->setTitle(QStringLiteral("Следы приложения"));
    } else {
        // The name is added as a value, so that it is not translated along with the word before
        // it; the callback composes the title for the card's language.
        const ComposedText title =
            ComposedText(QStringLiteral("Следы:")).addValue(QStringLiteral(" ") + state.selected->name);
        bindTranslation(card, [card, title] { card->setTitle(title.shownIn(card), false); });
    }
    if (state.planning) card->setTrailing(new BusySpinner(16, card));
    return card;
}

QWidget* uninstallerDetailsPanel(const UninstallerPageState& state, const UninstallerViewActions& actions,
                                 QScrollArea*& scroll) {
    scroll = nullptr;
    auto* content = new QWidget();
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    ZCard* card = titledCard(QStringLiteral("Безопасное удаление"), content);
    card->setObjectName(QStringLiteral("detailsPanel"));
    // Without a selection the panel is just the note: the scroll area stays null and there are no
    // buttons.
    if (!state.selected) {
        outer->addWidget(centredNote(QStringLiteral("Нет выбранного приложения"), content), 1);
        return card;
    }
    const InstalledApplication& application = *state.selected;
    QVBoxLayout* column = nullptr;
    scroll = scrollingColumn(column);
    // The scrolled widget is the parent for the column's contents, so they are destroyed along
    // with it.
    QWidget* inner = scroll->widget();
    column->addWidget(applicationIcon(application.iconPath, 60, inner), 0, Qt::AlignHCenter);
    AppText* name = uninstallerValueText(application.name, uninstallerStyle(15, QFont::DemiBold), inner, 2);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(name);
    AppText* version = application.version.isEmpty()
                           ? new AppText(QStringLiteral("Версия не указана"), muted(11), inner)
                           : uninstallerValueText(application.version, muted(11), inner);
    version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(version);
    addFactRows(state, column, inner);
    // These parts depend on the plan and are left out until there is one; the facts above and the
    // signature below do not wait for it.
    if (state.plan) column->addWidget(impactAnalysisCard(state.plan->impactAnalysis, inner));
    if (state.plan && !state.plan->warnings.isEmpty())
        column->addWidget(warningsSection(state.plan->warnings, inner));
    column->addWidget(new Divider(inner));
    column->addWidget(signatureSection(state, inner));
    column->addStretch(1);
    outer->addWidget(scroll, 1);
    // The buttons go into the outer layout below the scroll area, so they stay in view however
    // long the details are.
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(8);
    addActionButtons(state, actions, buttons, content, false);
    outer->addLayout(buttons);
    return card;
}

QWidget* uninstallerCompactActions(const UninstallerPageState& state, const UninstallerViewActions& actions) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(state.selected ? uninstallerValueText(state.selected->name,
                                                            uninstallerStyle(14, QFont::DemiBold), content)
                                     : new AppText(QStringLiteral("Нет выбранного приложения"),
                                                   uninstallerStyle(14, QFont::DemiBold), content));
    // While the plan is being prepared the count and size would not be settled, so a note takes
    // their place; afterwards the line reads like "3 · 1,20 ГБ".
    column->addWidget(state.planning
                          ? new AppText(QStringLiteral("Подготовка…"), muted(12), content)
                          : new AppText(ComposedText()
                                            .addValue(QString::number(state.selectedResiduals().size()) +
                                                      QStringLiteral(" · "))
                                            .addSize(state.selectedBytes()),
                                        muted(12), content));
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    addActionButtons(state, actions, buttons, content, true);
    // Keeps the buttons together at the start of the row when the card is wider than they need.
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto* card = new ZCard(content);
    card->setObjectName(QStringLiteral("compactActions"));
    return card;
}

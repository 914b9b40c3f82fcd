/*
 * Builds sections of the uninstaller page that are created once and then refreshed in place. The
 * constructors lay out the widgets, and the show methods push new data into them. FoldingSection
 * owns a title row and a content widget that it shows or hides; the conditions derive from it,
 * while the impact box and the signature each hold one for their evidence. The evidence and
 * condition lists keep a copy of what they last showed and rebuild their lines only when the data
 * differs. Colours and wording come from the shared text helpers.
 */
#include "ui/pages/applications/uninstaller_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/applications/uninstaller_texts.h"

namespace {

// Blocking evidence first, each group in the bridge's order.
QList<ApplicationDependencyEvidence> blockingFirst(const QList<ApplicationDependencyEvidence>& items) {
    // Two filtering passes keep the order inside each group: a, B, c, D with B and D blocking
    // comes out as B, D, a, c.
    QList<ApplicationDependencyEvidence> ordered;
    std::copy_if(items.begin(), items.end(), std::back_inserter(ordered),
                 [](const ApplicationDependencyEvidence& item) { return item.blocking; });
    std::copy_if(items.begin(), items.end(), std::back_inserter(ordered),
                 [](const ApplicationDependencyEvidence& item) { return !item.blocking; });
    return ordered;
}

// The symbol's shape tells whether the evidence blocks, its colour the risk of this one item,
// which may differ from the colour of the box. The texts are children of the item, so deleting the
// item removes the whole line.
QWidget* impactEvidenceItem(const ApplicationDependencyEvidence& evidence, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = rowLayout(item, 8, {0, 4, 0, 4});
    auto* symbol =
        new MaterialIconView(evidence.blocking ? QStringLiteral("block") : QStringLiteral("link"), 16, item);
    symbol->setColour(riskColor(evidence.risk));
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = columnLayout(nullptr, 2);
    texts->addWidget(uninstallerValueText(evidence.name, uninstallerStyle(12, QFont::DemiBold), item, 2));
    if (!evidence.reason.isEmpty()) {
        // The bridge's reasons are Russian source texts, shown in the page's language.
        AppText* reason = uninstallerValueText(evidence.reason, muted(11), item, 5);
        // uninstallerValueText switches translation off, so it has to be switched on again for
        // this one text.
        reason->setTranslate(true);
        texts->addWidget(reason);
    }
    // At most four related names are listed: of six, the last two are left out, and a shorter list
    // is taken whole.
    for (const QString& related : evidence.related.mid(0, 4)) {
        texts->addWidget(uninstallerValueText(QStringLiteral("• ") + related, muted(11), item, 2));
    }
    texts->addWidget(uninstallerValueText(evidence.source + QStringLiteral(" · ") + evidence.confidence,
                                          TextStyle{.fontSize = 10, .colour = riskColor(evidence.risk)},
                                          item));
    row->addLayout(texts, 1);
    return item;
}

// Empties LAYOUT, deleting its widgets.
void clearSectionLines(QVBoxLayout* layout) {
    // takeAt gives up ownership of the item, so both the widget and its item are deleted here; it
    // returns null once the layout is empty, which ends the loop. The widgets die at once, so no
    // pointer to a line may be kept across this call.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace

// --- A folding section -------------------------------------------------------------

FoldingSection::FoldingSection(QWidget* content, QWidget* parent)
    : QWidget(parent),
      arrow_(new MaterialIconView(QStringLiteral("arrow_right"), 18, this)),
      title_(new AppText(QString(), uninstallerStyle(12), this)),
      content_(content) {
    setCursor(Qt::PointingHandCursor);
    auto* column = columnLayout(this, 6);
    auto* header = rowLayout(nullptr, 4);
    header->addWidget(arrow_, 0, Qt::AlignTop);
    title_->setObjectName(QStringLiteral("foldingTitle"));
    header->addWidget(title_, 1);
    column->addLayout(header);
    // The section becomes the owner of the content. The explicit hide is what isOpen reads, and it
    // keeps the content closed when the section itself is shown.
    content_->setParent(this);
    content_->setVisible(false);
    column->addWidget(content_);
}

void FoldingSection::setTitle(const ComposedText& title, const QColor& colour) {
    // Starting from the current style keeps the size and weight given at construction; just the
    // colour settings change.
    TextStyle style = title_->textStyle();
    style.colour = colour.isValid() ? std::optional(colour) : std::nullopt;
    style.readableOnTheme = colour.isValid();
    title_->setTextStyle(style);
    title_->setText(title);
    if (colour.isValid()) {
        arrow_->setColour(colour);
    }
}

// Asks for the content's own hidden flag, not isVisible, which is also false while a parent is
// hidden and would report an open section as closed.
bool FoldingSection::isOpen() const { return !content_->isHidden(); }

// Content and arrow change together here so that they cannot disagree; the constructor sets up the
// matching closed pair.
void FoldingSection::setOpen(bool open) {
    content_->setVisible(open);
    arrow_->setName(open ? QStringLiteral("arrow_drop_down") : QStringLiteral("arrow_right"));
}

void FoldingSection::mouseReleaseEvent(QMouseEvent* event) {
    // Only the title row folds: the content may be read and selected.
    if (event->button() == Qt::LeftButton && event->position().y() < content_->y()) setOpen(!isOpen());
}

// --- The impact analysis --------------------------------------------------------------

ImpactAnalysisBox::ImpactAnalysisBox(QWidget* parent)
    : QWidget(parent),
      symbol_(new MaterialIconView(QStringLiteral("checklist"), 18, this)),
      status_(new AppText(QString(), muted(10), this)),
      summary_(new AppText(QString(), uninstallerStyle(12), this)) {
    setObjectName(QStringLiteral("impactAnalysisCard"));
    auto* column = columnLayout(this, 6, {12, 10, 12, 10});
    auto* header = new QHBoxLayout();
    header->addWidget(symbol_, 0, Qt::AlignTop);
    auto* titles = columnLayout(nullptr, 0);
    titles->addWidget(
        new AppText(QStringLiteral("Анализ последствий"), uninstallerStyle(13, QFont::DemiBold), this));
    status_->setObjectName(QStringLiteral("impactStatus"));
    titles->addWidget(status_);
    header->addLayout(titles, 1);
    column->addLayout(header);
    // The bridge's summary is a Russian source text, shown in the page's language.
    summary_->setObjectName(QStringLiteral("impactSummary"));
    column->addWidget(summary_);
    // Created without a parent because the folding section adopts it. The list layout sits on this
    // widget, so its parentWidget is the right parent for new lines.
    auto* evidence = new QWidget();
    evidenceList_ = new QVBoxLayout(evidence);
    evidenceList_->setContentsMargins(0, 0, 0, 0);
    evidence_ = new FoldingSection(evidence, this);
    column->addWidget(evidence_);
}

void ImpactAnalysisBox::showAnalysis(const ApplicationImpactAnalysis& analysis) {
    // Kept for paintEvent, which has no access to the analysis; the colour is invalid until the
    // first call.
    colour_ = riskColor(analysis.risk);
    const QList<ApplicationDependencyEvidence> ordered = blockingFirst(analysis.items);
    // The count picks symbol, title and title colour. Two blocking items out of five give a
    // warning with "Блокирующие условия: 2"; none out of five gives "Показать доказательства (5)"
    // in the theme's colour.
    const auto blocking =
        std::count_if(ordered.begin(), ordered.end(),
                      [](const ApplicationDependencyEvidence& item) { return item.blocking; });
    symbol_->setName(blocking > 0 ? QStringLiteral("warning") : QStringLiteral("checklist"));
    symbol_->setColour(colour_);
    // Any status but the exact word "complete", an empty one included, is shown as partial.
    status_->setText(analysis.status == QLatin1String("complete") ? QStringLiteral("полный")
                                                                  : QStringLiteral("частичный"));
    summary_->setText(analysis.summary);
    evidence_->setVisible(!ordered.isEmpty());
    evidence_->setTitle(
        blocking > 0
            ? ComposedText(QStringLiteral("Блокирующие условия: ")).addValue(QString::number(blocking))
            : ComposedText(QStringLiteral("Показать доказательства ("))
                  .addValue(QString::number(ordered.size()) + QStringLiteral(")")),
        blocking > 0 ? colour_ : QColor());
    // Both sides are in blocking-first order, so equal evidence compares equal and its line
    // widgets are kept. The folding section itself is not rebuilt, so it stays open or closed as
    // it was.
    if (ordered != shownEvidence_) {
        shownEvidence_ = ordered;
        clearSectionLines(evidenceList_);
        for (const ApplicationDependencyEvidence& item : ordered) {
            QWidget* line = impactEvidenceItem(item, evidenceList_->parentWidget());
            evidenceList_->addWidget(line);
            // A child made under a parent that is already visible starts hidden, so it is shown
            // explicitly; in a closed section it appears once the content opens.
            line->show();
        }
    }
    // The tint is drawn by hand, so a new colour needs a repaint request.
    update();
}

void ImpactAnalysisBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colour_, 0.45), 1));
    painter.setBrush(withOpacity(colour_, 0.1));
    // The half-pixel inset keeps the one-pixel outline inside the widget: at width 100 the right
    // edge is drawn at 99.5 and covers 99 to 100. Without it, half the line would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}

// --- The conditions --------------------------------------------------------------------

WarningsSection::WarningsSection(QWidget* parent) : FoldingSection(new QWidget(), parent) {
    // The base constructor has already stored the fresh widget, so content() can be used here.
    lines_ = new QVBoxLayout(content());
    lines_->setContentsMargins(0, 0, 0, 0);
    setTitle(ComposedText(QStringLiteral("Условия безопасного удаления")));
}

void WarningsSection::showWarnings(const QStringList& warnings) {
    // The stored list starts empty, like the layout, so a first call with no conditions correctly
    // does nothing. An empty list after a filled one removes the lines but does not hide the
    // section.
    if (warnings == shownWarnings_) return;
    shownWarnings_ = warnings;
    clearSectionLines(lines_);
    for (const QString& warning : warnings) {
        // The bridge's conditions are Russian source texts.
        auto* line = new AppText(ComposedText().addValue(QStringLiteral("• ")).add(warning), muted(11),
                                 lines_->parentWidget());
        lines_->addWidget(line);
        line->show();
    }
}

// --- The signature ----------------------------------------------------------------------

SignatureSection::SignatureSection(QWidget* parent)
    : QWidget(parent),
      verified_(new MaterialIconView(QStringLiteral("verified"), 18, this)),
      spinner_(new BusySpinner(14, this)),
      missing_(new AppText(QStringLiteral("Нет данных"), muted(12), this)),
      label_(new AppText(QString(), muted(12), this)),
      evidence_(new QLabel()) {
    auto* column = columnLayout(this, 6);
    auto* header = new QHBoxLayout();
    header->addWidget(verified_);
    header->addWidget(
        new AppText(QStringLiteral("Цифровая подпись"), uninstallerStyle(13, QFont::DemiBold), this), 1);
    header->addWidget(spinner_);
    column->addLayout(header);
    column->addWidget(missing_);
    label_->setObjectName(QStringLiteral("signatureLabel"));
    // signatureLabel returns text already in the shown language, so the label must not translate
    // it again.
    label_->setTranslate(false);
    label_->setMaxLines(3);
    label_->setOverflow(AppText::Overflow::Ellipsis);
    // Reads signature_ through this, so a rebuild uses the signature stored last; before the first
    // one there is nothing to show.
    bindTranslation(label_, [this] {
        if (signature_) label_->setText(signatureLabel(*signature_, label_));
    });
    column->addWidget(label_);
    evidence_->setObjectName(QStringLiteral("signatureEvidence"));
    evidence_->setWordWrap(true);
    evidence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    evidenceSection_ = new FoldingSection(evidence_, this);
    evidenceSection_->setTitle(ComposedText(QStringLiteral("Технические сведения")));
    column->addWidget(evidenceSection_);
}

void SignatureSection::showSignature(const std::optional<ApplicationSignature>& signature, bool loading) {
    // Stored first because the translation callback reads it. The loading flag drives just the
    // spinner, so a signature that is already known stays readable meanwhile.
    signature_ = signature;
    const bool valid = signature && isValidSignature(*signature);
    verified_->setColour(valid ? accent::green : AppTheme::of(this).primary);
    spinner_->setVisible(loading);
    missing_->setVisible(!signature);
    label_->setVisible(signature.has_value());
    const QString evidence = signature ? signatureEvidence(*signature) : QString();
    evidenceSection_->setVisible(!evidence.isEmpty());
    evidence_->setText(evidence);
    // A new signature is not a change of language, so the text is also set here, not just in the
    // callback.
    if (signature) label_->setText(signatureLabel(*signature, label_));
}

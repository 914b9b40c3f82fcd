/*
 * Builds the widgets that show crash and restart counts as three tiles and each group of findings
 * as a card that folds open. Counts enter through showCounts, which picks a colour and a caption
 * for each tile and hands them to showCount, so tiles are updated in place. A finding card is
 * filled once, in its constructor, from the newest report of its group, so a changed group needs a
 * new card. After that, its changing state is whether the details are hidden: a click flips it and
 * reports the result through a callback. The button inside the details calls a second callback.
 */
#include "ui/pages/health/stability_views.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/tinted_icon.h"
#include "ui/components/z_card.h"

namespace StabilityColours {
// Red marks restarts, repeats and critical findings, amber marks crashes and milder findings, and
// teal marks a count of zero.
QColor red() { return QColor(0xEF, 0x44, 0x44); }
QColor amber() { return QColor(0xF5, 0x9E, 0x0B); }
QColor teal() { return QColor(0x14, 0xB8, 0xA6); }
}  // namespace StabilityColours

namespace {

using namespace StabilityColours;

// A small rounded label tinted with its colour.
class Tag : public QWidget {
  public:
    Tag(const ComposedText& text, const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {
        setObjectName(QStringLiteral("stabilityTag"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(9, 3, 9, 3);
        auto* label =
            composedLabel(text, TextStyle{.fontSize = 11, .weight = QFont::DemiBold, .colour = colour}, this);
        label->setSingleLine();
        layout->addWidget(label);
        // Maximum stops the tag from growing past its text, so spare width goes to the stretch
        // after the tags.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The fill is the text's own colour at 0.14 opacity, so one colour sets the whole tag.
        painter.setBrush(withOpacity(colour_, 0.14));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }

  private:
    QColor colour_;
};

// The inner column is a bare layout with no widget of its own, so both texts get the row as their
// parent here. The row has no parent until the layout of the details takes it in.
QWidget* guidanceRow(const QString& icon, const QString& title, const QString& text) {
    auto* row = new QWidget();
    auto* layout = rowLayout(row, 10);
    auto* iconView = new MaterialIconView(icon, 18, row);
    iconView->setOpacity(0.75);
    layout->addWidget(iconView, 0, Qt::AlignTop);
    auto* column = columnLayout(nullptr, 2);
    column->addWidget(new AppText(title, semibold(12), row));
    column->addWidget(new AppText(text, muted(12), row));
    layout->addLayout(column, 1);
    return row;
}

// The number of events follows the name from two events on: one event of "Demo" gives "Demo",
// three give "Demo — 3 событий".
ComposedText cardTitle(const StabilityOverview::Group& group) {
    ComposedText title;
    title.addValue(group.latest().application);
    if (group.count() > 1) {
        title.addValue(QStringLiteral(" — ") + QString::number(group.count()))
            .add(QStringLiteral(" событий"));
    }
    return title;
}

// Fills the part of a card that folds open and returns it without a parent; the caller has to give
// it one.
QWidget* cardDetails(const StabilityOverview::Group& group, const std::function<void()>& onOpenUpdates) {
    const StabilityFinding& latest = group.latest();
    auto* details = new QWidget();
    // The gap of 12 above the tags belongs to the details and not to the card's column, whose
    // spacing is 0, so a closed card has no empty strip under its header.
    auto* column = columnLayout(details, 12, {0, 12, 0, 0});

    auto* tags = rowLayout(nullptr, 8);
    // Only this exact word counts as critical; another or an empty severity gets the amber tag.
    const bool critical = latest.severity == QLatin1String("critical");
    tags->addWidget(
        new Tag(ComposedText(critical ? QStringLiteral("Требует внимания") : QStringLiteral("Наблюдение")),
                critical ? red() : amber(), details));
    if (group.count() == 1) {
        tags->addWidget(new Tag(ComposedText(QStringLiteral("Одно событие")), accent::blue, details));
    } else {
        // The singular form stays empty because a single event has already taken the branch above.
        tags->addWidget(new Tag(ComposedText(SentenceTemplate::counted(
                                    QStringLiteral("Повторилось {count} раз"), QString(), group.count())),
                                red(), details));
    }
    tags->addStretch(1);
    column->addLayout(tags);

    // The advice is asked for by kind and by count, so a group that grows may need other texts.
    const StabilityOverview::Guidance guidance = StabilityOverview::guidance(latest.kind, group.count());
    column->addWidget(
        guidanceRow(QStringLiteral("info_outline"), QStringLiteral("Что это значит"), guidance.meaning));
    column->addWidget(
        guidanceRow(QStringLiteral("build"), QStringLiteral("Что можно сделать сейчас"), guidance.nextStep));
    column->addWidget(
        guidanceRow(QStringLiteral("schedule"), QStringLiteral("Когда реагировать"), guidance.whenToReact));

    auto* updates = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("system_update"),
                                     QStringLiteral("Обновления macOS"), details);
    updates->setObjectName(QStringLiteral("systemUpdatesButton"));
    // The lambda copies the callback: the reference is only good while the card's constructor
    // runs, and a click comes later. With the details as context, the connection ends when they
    // are destroyed.
    QObject::connect(updates, &QAbstractButton::clicked, details, [onOpenUpdates] { onOpenUpdates(); });
    column->addWidget(updates, 0, Qt::AlignLeft);
    column->addWidget(new Divider());
    column->addWidget(composedLabel(ComposedText(QStringLiteral("Последнее событие: ")).addValue(latest.time),
                                    muted(11), details));
    column->addWidget(
        new AppText(QStringLiteral("Технические сведения (журналы не изменяются)"), muted(11), details));
    // The source and the path stay as they are in every language. They are
    // drawn in the theme's text colour: the muted one stays under 4.5:1 on a
    // light card.
    auto* technical = new QLabel(latest.source + QLatin1Char('\n') + latest.path, details);
    technical->setObjectName(QStringLiteral("stabilityTechnical"));
    technical->setTextInteractionFlags(Qt::TextSelectableByMouse);
    technical->setWordWrap(true);
    // Changes a copy of the label's own font, so the family and weight stay and only the size
    // becomes 11 pixels.
    QFont font = technical->font();
    font.setPixelSize(11);
    technical->setFont(font);
    column->addWidget(technical);
    return details;
}

}  // namespace

// The caption and the count stay empty until the first showCount. The count is a bare number, so
// it is kept out of translation.
StabilityMetric::StabilityMetric(const QString& icon, const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("stabilityMetric"));
    auto* content = new QWidget();
    auto* row = rowLayout(content, 12);
    icon_ = new TintedIcon(icon, teal(), 40, TintedIcon::Shape::RoundedSquare, content);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = columnLayout(nullptr, 2);
    title_ = new AppText(title, semibold(13), content);
    title_->setSingleLine();
    texts->addWidget(title_);
    caption_ = new AppText(QString(), muted(11), content);
    caption_->setSingleLine();
    texts->addWidget(caption_);
    row->addLayout(texts, 1);
    count_ = new AppText(QString(), TextStyle{.fontSize = 26, .weight = QFont::Bold}, content);
    count_->setObjectName(QStringLiteral("stabilityCount"));
    count_->setTranslate(false);
    count_->setSingleLine();
    row->addWidget(count_, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ZCard(content, this));
}

// Reads each style, changes only its colour and writes it back, so the size and weight set in the
// constructor stay. The icon, the title and the count take the colour; the caption keeps its muted
// one.
void StabilityMetric::showCount(qsizetype count, const QColor& colour, const QString& caption) {
    icon_->setColour(colour);
    TextStyle titleStyle = title_->textStyle();
    titleStyle.colour = colour;
    title_->setTextStyle(titleStyle);
    caption_->setText(caption);
    TextStyle countStyle = count_->textStyle();
    countStyle.colour = colour;
    count_->setTextStyle(countStyle);
    count_->setText(QString::number(count));
}

// Starts as a column; resizeEvent then sets the direction that fits the real width.
StabilityMetricRow::StabilityMetricRow(QWidget* parent)
    : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
    restarts_ =
        new StabilityMetric(QStringLiteral("restart_alt"), QStringLiteral("Неожиданные перезагрузки"), this);
    crashes_ = new StabilityMetric(QStringLiteral("app_blocking"), QStringLiteral("Сбои приложений"), this);
    others_ = new StabilityMetric(QStringLiteral("report_problem"), QStringLiteral("Другие события"), this);
    for (StabilityMetric* metric : {restarts_, crashes_, others_}) layout_->addWidget(metric);
}

// Each tile is judged by its own count: zero gives teal and the shared caption, more gives the
// tile's own colour and advice. With 0 restarts, 2 crashes and 1 other event the tiles turn teal,
// amber and blue.
void StabilityMetricRow::showCounts(const StabilityOverview::Counts& counts) {
    const QString none = QStringLiteral("Не обнаружены");
    restarts_->showCount(
        counts.restarts, counts.restarts > 0 ? red() : teal(),
        counts.restarts > 0 ? QStringLiteral("Проверьте питание и драйверы, если повторяется") : none);
    crashes_->showCount(counts.crashes, counts.crashes > 0 ? amber() : teal(),
                        counts.crashes > 0 ? QStringLiteral("Обновите приложение при повторении") : none);
    others_->showCount(
        counts.others, counts.others > 0 ? accent::blue : teal(),
        counts.others > 0 ? QStringLiteral("Откройте запись для безопасной рекомендации") : none);
}

bool StabilityMetricRow::isInOneRow() const { return layout_->direction() == QBoxLayout::LeftToRight; }

// Goes by the width of this widget, not of the window: 779 pixels stack the tiles, 780 put them
// side by side. Only the direction changes, so the tiles keep their counts.
void StabilityMetricRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layout_->setDirection(event->size().width() >= kRowWidth ? QBoxLayout::LeftToRight
                                                             : QBoxLayout::TopToBottom);
}

// The group is read only while the constructor runs and is not kept. Both callbacks are called
// without a check, so each must hold a function.
StabilityFindingCard::StabilityFindingCard(const StabilityOverview::Group& group, bool expanded,
                                           std::function<void(bool)> onToggle,
                                           std::function<void()> onOpenUpdates, QWidget* parent)
    : QWidget(parent), onToggle_(std::move(onToggle)) {
    // The id in the object name lets a single card be found by the newest finding of its group.
    setObjectName(QStringLiteral("stability-finding-card-") + group.latest().id);
    const StabilityOverview::Presentation presentation = StabilityOverview::presentation(group.latest().kind);
    const QColor colour = presentation.red ? red() : amber();

    auto* content = new QWidget();
    auto* column = columnLayout(content, 0);
    auto* header = rowLayout(nullptr, 12);
    auto* icon = new MaterialIconView(presentation.icon, 24, content);
    icon->setColour(colour);
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = columnLayout(nullptr, 3);
    auto* title = composedLabel(cardTitle(group), semibold(14), content);
    title->setObjectName(QStringLiteral("stabilityCardTitle"));
    title->setSingleLine();
    texts->addWidget(title);
    auto* summary = new AppText(presentation.summary, muted(12), content);
    // At most two lines, cut with an ellipsis, so a long summary cannot stretch a closed card.
    summary->setMaxLines(2);
    summary->setOverflow(AppText::Overflow::Ellipsis);
    texts->addWidget(summary);
    header->addLayout(texts, 1);
    auto* chevron = new MaterialIconView(QStringLiteral("expand_more"), 22, content);
    chevron->setOpacity(0.6);
    header->addWidget(chevron, 0, Qt::AlignTop);
    column->addLayout(header);
    details_ = cardDetails(group, onOpenUpdates);
    // The details need their parent before setVisible below; shown without one, they would open as
    // a separate window.
    details_->setParent(content);
    column->addWidget(details_);

    auto* card = new ZCard(content, this);
    // The state is read back from isExpanded after the switch, so the chevron and the callback
    // follow what is shown. A tap on a closed card opens it, sets "expand_less" and calls
    // onToggle_ with true.
    card->setTapAction([this, chevron] {
        setExpanded(!isExpanded());
        chevron->setName(isExpanded() ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
        onToggle_(isExpanded());
    });
    // The starting state is set directly, so building an open card does not call onToggle_.
    chevron->setName(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    details_->setVisible(expanded);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

// isHidden looks at the details' own flag. isVisible would also be false while a widget around
// them is hidden, and an open card would then count as closed.
bool StabilityFindingCard::isExpanded() const { return !details_->isHidden(); }

void StabilityFindingCard::setExpanded(bool expanded) { details_->setVisible(expanded); }

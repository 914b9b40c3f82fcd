/*
 * Turns history deltas and series of readings into widgets. Helper functions phrase a delta as
 * text or build a row for one grown path, and the period and growth cards use them whenever
 * showDelta() hands over a new value. Both cards accept an empty optional, start out in that state
 * and switch between an explanation and real content by hiding widgets. The trend tile is
 * different: it takes its values on construction and has no way to change them, so new readings
 * need a new tile.
 */
#include "ui/pages/disks/disk_history_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/disks/disk_history_trends.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/z_card.h"

namespace {

// The list is cut here, not sorted: of 30 grown paths the first 12 appear, in the order the delta
// holds them.
constexpr int kGrowthRows = 12;

ComposedText range(DiskHistoryTimestamp from, DiskHistoryTimestamp to) {
    return ComposedText()
        .addDate(DiskHistoryTrends::localMoment(from))
        .addValue(QStringLiteral(" — "))
        .addDate(DiskHistoryTrends::localMoment(to));
}

// Consumption is tested first, and the sentence about no change appears only when both amounts are
// below one byte.
ComposedText headlineOf(const DiskHistoryDelta& delta) {
    const qint64 consumed = delta.spaceConsumedBytes();
    const qint64 released = delta.spaceReleasedBytes();
    if (consumed >= 1) return ComposedText(QStringLiteral("Занято дополнительно ")).addSize(consumed);
    if (released >= 1) return ComposedText(QStringLiteral("Освобождено ")).addSize(released);
    return ComposedText(QStringLiteral("Размер занятого места не изменился"));
}

ComposedText periodLineOf(const DiskHistoryDelta& delta) {
    const ComposedText dates = range(delta.baselineTime, delta.latestTime);
    // Without comparable paths a count of grown directories would mean nothing, so the line gives
    // the dates and says that the detail is lacking.
    if (!delta.pathsComparable) {
        return ComposedText(dates).add(
            QStringLiteral(" · подробная карта каталогов для этого периода не сохранена"));
    }
    // The count covers all of the delta's path growths, so it can exceed the number of rows the
    // growth card lists.
    return ComposedText(SentenceTemplate::counted(QStringLiteral("{count} каталогов выросло"),
                                                  QStringLiteral("{count} каталог вырос"),
                                                  delta.pathGrowths.size()))
        .addValue(QStringLiteral(" · "))
        .append(dates);
}

QWidget* growthRow(const DiskHistoryPathGrowth& growth) {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("growthRow"));
    auto* layout = rowLayout(row, 10, {0, 2, 0, 2});
    // Being new outranks the kind of path: a new directory gets the new-path icon, and only the
    // title below still tells it from a file.
    const QString icon = growth.isNew         ? QStringLiteral("fiber_new")
                         : growth.isDirectory ? QStringLiteral("folder")
                                              : QStringLiteral("insert_drive_file");
    auto* iconView = new MaterialIconView(icon, 20, row);
    iconView->setObjectName(growth.isNew ? QStringLiteral("newPathBadge") : QStringLiteral("pathIcon"));
    iconView->setColour(growth.isNew ? accent::amber : AppTheme::of(row).primary);
    layout->addWidget(iconView);
    auto* title =
        composedLabel(ComposedText(growth.isDirectory ? QStringLiteral("Каталог") : QStringLiteral("Файл"))
                          .addValue(QStringLiteral(" · ") + displayPath(growth.path)),
                      TextStyle{.fontSize = 12}, row);
    title->setObjectName(QStringLiteral("growthTitle"));
    title->setSingleLine();
    // Paths can be longer than the row, so the title is cut with an ellipsis and leaves the size
    // beside it readable.
    title->setOverflow(AppText::Overflow::Ellipsis);
    layout->addWidget(title, 1);
    auto* size =
        new AppText(ComposedText().addValue(QStringLiteral("+")).addSize(growth.growthBytes),
                    TextStyle{.fontSize = 12, .weight = QFont::DemiBold, .colour = accent::orange}, row);
    size->setObjectName(QStringLiteral("growthSize"));
    layout->addWidget(size);
    return row;
}

}  // namespace

Sparkline::Sparkline(QList<qint64> values, const QColor& colour, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), colour_(colour) {
    setMinimumHeight(40);
}

void Sparkline::paintEvent(QPaintEvent*) {
    // The points are worked out from the current size at each paint, so a resize needs no handling
    // of its own.
    const QList<QPointF> points = DiskHistoryTrends::sparklinePoints(values_, width(), height());
    // With no points even the two guide lines at the top and bottom edges are left out.
    if (points.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colour_, 0.13), 1));
    painter.drawLine(QPointF(0, 0), QPointF(width(), 0));
    painter.drawLine(QPointF(0, height()), QPointF(width(), height()));
    painter.setPen(QPen(colour_, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(points.constData(), int(points.size()));
    // The dots are filled only. With the 2.4 wide pen still set, their radius would grow from 3 to
    // 4.2.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    for (const QPointF& point : points) painter.drawEllipse(point, 3, 3);
}

// VALUES must not be empty, since both last() and the lowest and highest readings are taken from
// it unchecked. The trend card creates a tile only from two readings on.
DiskTrendTile::DiskTrendTile(const QString& label, const QList<qint64>& values, const QString& unit,
                             const QColor& colour, QWidget* parent)
    : QWidget(parent), colour_(colour) {
    setObjectName(QStringLiteral("diskTrendTile"));
    setFixedHeight(kHeight);
    auto* column = columnLayout(this, 6, {14, 12, 14, 10});
    auto* top = new QHBoxLayout();
    top->addWidget(new AppText(label, semibold(12), this), 1);
    auto* last = new AppText(QString::number(values.last()) + unit,
                             TextStyle{.fontSize = 16, .weight = QFont::Bold, .colour = colour}, this);
    // The text is a number with its unit, not a phrase to look up for translation.
    last->setTranslate(false);
    top->addWidget(last);
    column->addLayout(top);
    column->addWidget(new Sparkline(values, colour, this), 1);
    // For readings 31, 35, 33 the large figure is 33, the latest, while the caption gives the
    // range 31 to 35 and a count of 3. When lowest equals highest, the caption says that nothing
    // changed instead of giving a range.
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const SentenceTemplate snapshots = SentenceTemplate::counted(
        QStringLiteral("{count} снимков"), QStringLiteral("{count} снимок"), values.size());
    const ComposedText caption =
        *lowest == *highest ? ComposedText(QStringLiteral("Без заметных изменений за ")).add(snapshots)
                            : ComposedText(QStringLiteral("Диапазон: "))
                                  .addValue(QString::number(*lowest) + unit + QStringLiteral(" — ") +
                                            QString::number(*highest) + unit + QStringLiteral(" · "))
                                  .add(snapshots);
    auto* captionText = composedLabel(caption, muted(10), this);
    captionText->setObjectName(QStringLiteral("trendCaption"));
    captionText->setSingleLine();
    column->addWidget(captionText);
}

void DiskTrendTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colour_, 0.24), 1));
    painter.setBrush(withOpacity(colour_, 0.055));
    // The inset of half a pixel keeps the 1 pixel outline inside the widget; drawn on the bare
    // rectangle, its outer half would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

DiskHistoryPeriodCard::DiskHistoryPeriodCard(const QString& title, QWidget* parent)
    : ZCard(new QWidget(), parent) {
    setObjectName(QStringLiteral("periodCard"));
    setTitle(title);
    QWidget* body = content();
    auto* column = columnLayout(body, 6);
    missing_ =
        new AppText(QStringLiteral("Недостаточно снимков за этот период. История начинается с первого "
                                   "анализа Kalvor; данные за время до установки восстановить нельзя."),
                    muted(12), body);
    column->addWidget(missing_);
    headline_ = new AppText(ComposedText(), semibold(14), body);
    headline_->setObjectName(QStringLiteral("periodHeadline"));
    column->addWidget(headline_);
    line_ = new AppText(ComposedText(), muted(10), body);
    line_->setObjectName(QStringLiteral("periodLine"));
    column->addWidget(line_);
    column->addStretch(1);
    // Sets the initial visibility, so it has to come after all three labels exist.
    showDelta(std::nullopt);
}

// The explanation and the pair of delta lines exclude each other. Without a delta the old texts
// stay in the hidden labels and are overwritten before they show again.
void DiskHistoryPeriodCard::showDelta(const std::optional<DiskHistoryDelta>& delta) {
    missing_->setVisible(!delta);
    headline_->setVisible(delta.has_value());
    line_->setVisible(delta.has_value());
    if (!delta) return;
    headline_->setText(headlineOf(*delta));
    line_->setText(periodLineOf(*delta));
}

DiskHistoryGrowthCard::DiskHistoryGrowthCard(QWidget* parent) : ZCard(new QWidget(), parent) {
    setTitle(QStringLiteral("Каталоги и приложения, которые выросли сильнее всего"));
    setIcon(QStringLiteral("trending_up"));
    QWidget* body = content();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // Created without texts because showDelta() at the end of the constructor fills them in.
    empty_ = new EmptyState(QStringLiteral("info"), QString(), QString(), body);
    column->addWidget(empty_);
    rows_ = new QWidget(body);
    rowLayout_ = columnLayout(rows_, 4);
    column->addWidget(rows_);
    showDelta(std::nullopt);
}

void DiskHistoryGrowthCard::showDelta(const std::optional<DiskHistoryDelta>& delta) {
    const bool listed = delta && !delta->pathGrowths.isEmpty();
    empty_->setVisible(!listed);
    rows_->setVisible(listed);
    if (!listed) {
        // Two reasons for an empty list need different words: the paths were compared and none
        // grew, or there is no delta or no comparable detail, in which case the user is told how
        // to collect it.
        if (delta && delta->pathsComparable) {
            empty_->setContent(QStringLiteral("check_circle"),
                               ComposedText(QStringLiteral("Каталоги заметно не выросли")),
                               QStringLiteral("За выбранный период среди сохранённых каталогов нет роста."));
        } else {
            empty_->setContent(
                QStringLiteral("info"), ComposedText(QStringLiteral("Пока есть только общий объём диска")),
                QStringLiteral(
                    "Откройте «Состояние дисков» и выполните подробный анализ; повторите его в другой "
                    "день, чтобы увидеть, какие папки и приложения заняли место."));
        }
        return;
    }
    // An unchanged list keeps its rows. The remembered list survives a spell in the empty state,
    // where the rows are only hidden, so the same growths coming back need no rebuilding.
    if (shownGrowths_ == delta->pathGrowths) return;
    shownGrowths_ = delta->pathGrowths;
    // Row and layout item are deleted separately, as the item does not own its widget.
    while (QLayoutItem* item = rowLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The type is spelled out because std::min needs both arguments alike, and kGrowthRows is an
    // int while the list size is a qsizetype.
    for (qsizetype index = 0; index < std::min<qsizetype>(kGrowthRows, delta->pathGrowths.size()); ++index) {
        rowLayout_->addWidget(growthRow(delta->pathGrowths.at(index)));
    }
}

/*
 * Shows a storage scan as four figures, a map of tiles sized by share, and a card about the
 * selected entry. StorageMapView keeps a copy of the scan and builds its whole content in
 * arrange(), again whenever its width crosses one of two limits. Inside the map, TileFlow first
 * has each MapTile size itself for the row width and then wraps them into rows. A click passes the
 * node's index to the select callback; this code doesn't move the selection itself.
 */
#include "ui/pages/disks/storage_map_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/disks/storage_map_tiles.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/metric_box.h"
#include "ui/components/split_page_content.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/value_line.h"
#include "ui/components/z_card.h"
#include "ui/pages/disks/physical_disk_view.h"

namespace {

// From this width the four figures share one row.
constexpr int kFigureRowWidth = 760;
// From this width the detail card stands beside the map.
constexpr int kSideBySideWidth = 850;
// Applies only beside the map. At the narrowest such width, 850, it leaves the map card at most
// 600.
constexpr int kDetailWidth = 250;

using PhysicalDiskDetails::Tone;

// Used both between neighbours in a row and between rows.
constexpr int kTileGap = 7;
// Side by side both cards get this one height, so their edges line up. Stacked, each has its own
// below.
constexpr int kSideBySideHeight = 520;
constexpr int kStackedMapHeight = 470;
constexpr int kStackedDetailHeight = 230;

// A lower bound gets "≥ " in front, for an entry or a total that wasn't measured in full.
ComposedText sizeText(qint64 bytes, bool lowerBound) {
    return ComposedText().addValue(lowerBound ? QStringLiteral("≥ ") : QString()).addSize(bytes);
}

// One entry of the map, sized by its share; a click selects it.
class MapTile : public QWidget {
  public:
    // Copies the node, so the tile doesn't depend on the list it came from. SELECT is called
    // without a check and must hold a function.
    MapTile(const StorageMapNodeResult& node, qint64 total, bool selected, std::function<void()> select)
        : node_(node), total_(total), selected_(selected), select_(std::move(select)) {
        setObjectName(QStringLiteral("storageMapTile"));
        setCursor(Qt::PointingHandCursor);
        // Gives the tile a real size before its first layout, because TileFlow measures rows from
        // the tiles' current widths. The 400 matches the width used in TileFlow::sizeHint().
        resizeFor(400);
    }

    // Keeps the computed size because its fill colour is needed for painting. The casts drop
    // fractions of a pixel, so a tile is never wider than computed, and update() asks for a
    // repaint even if the whole-pixel size stays the same.
    void resizeFor(qreal rowWidth) {
        size_ = storageMapTileSize(node_.sizeBytes, total_, rowWidth);
        setFixedSize(int(size_.width), int(size_.height));
        update();
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) select_();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(selected_ ? QPen(QColor(0x36, 0xCF, 0xFF), 2) : QPen(QColor(255, 255, 255, 20), 1));
        painter.setBrush(QColor::fromRgba(size_.fill));
        // Drawn one pixel inside the widget, so the selection outline, two pixels wide, isn't cut
        // off at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        const QRectF icon(12, 12, 22, 22);
        MaterialIcons::paint(
            painter, icon, node_.isDirectory ? QStringLiteral("folder") : QStringLiteral("insert_drive_file"),
            Qt::white);
        QFont font = painter.font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Leaves 12 pixels on each side: a tile 100 wide gives the name 76.
        const QRectF text(12, 40, width() - 24, 18);
        // The name is shortened with the painter's current metrics, so the bold 13-pixel font has
        // to be set before this.
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(node_.name, Qt::ElideRight, int(text.width())));
        font.setWeight(QFont::Normal);
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 200));
        painter.drawText(QRectF(12, 60, width() - 24, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         sizeText(node_.sizeBytes, node_.partial).shownIn(this));
    }

  private:
    StorageMapNodeResult node_;
    qint64 total_;
    bool selected_;
    std::function<void()> select_;
    StorageMapTileSize size_;
};

// Tiles in node order, wrapped into rows.
class TileFlow : public QWidget {
  public:
    // The flow owns its tiles as their parent. Tiles must be added before the flow is first shown:
    // setParent() leaves a widget hidden, and they appear along with the flow.
    void addTile(MapTile* tile) {
        tile->setParent(this);
        tiles_.append(tile);
    }

    bool hasHeightForWidth() const override { return true; }
    // Measures with the sizes the tiles have now; it doesn't resize them for WIDTH.
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

  protected:
    // Tiles are resized before they are placed, since place() reads their widths. The minimum
    // height then makes the flow as tall as its rows, which lets the scroll area around it scroll.
    void resizeEvent(QResizeEvent* event) override {
        for (MapTile* tile : tiles_) tile->resizeFor(event->size().width());
        setMinimumHeight(place(event->size().width(), true));
    }

  private:
    // Walks the tiles left to right and returns the height used, moving them only when APPLY is
    // set. At width 400, tiles of 200x80, 190x60 and 150x50 go like this: the second starts at 207
    // and ends at 397, so it fits; the third would start at 404, so it wraps to y = 80 + 7 = 87.
    // The result is 87 + 50 = 137. No tiles give 0.
    int place(int width, bool apply) const {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (MapTile* tile : tiles_) {
            const int tileWidth = tile->width();
            // The x > 0 test keeps a tile wider than the row at the start of its own row instead
            // of leaving an empty row above it.
            if (x > 0 && x + tileWidth > width) {
                x = 0;
                y += rowHeight + kTileGap;
                rowHeight = 0;
            }
            if (apply) tile->move(x, y);
            x += tileWidth + kTileGap;
            rowHeight = std::max(rowHeight, tile->height());
        }
        return y + rowHeight;
    }

    QList<MapTile*> tiles_;
};

// NAME becomes the object name of the value text, not a visible label. The row has no parent until
// the detail column adopts it.
QWidget* detailRow(const QString& label, const ComposedText& value, const QString& name) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppText(label, muted(12), row), 1);
    auto* valueText = new AppText(value, semibold(12), row);
    valueText->setObjectName(name);
    layout->addWidget(valueText);
    return row;
}

}  // namespace

// The scan is copied because arrange() reads it again at each rebuild. SELECT is called unchecked
// on a tile click, so it must not be empty.
StorageMapView::StorageMapView(const StorageMapResult& map, int selectedNode, std::function<void(int)> select,
                               QWidget* parent)
    : QWidget(parent),
      map_(map),
      selected_(selectedNode),
      select_(std::move(select)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("storageMapView"));
    layout_->setContentsMargins(0, 0, 0, 0);
    // The view has only Qt's default width at this point, so this may build the narrow form and
    // the first resize may replace it.
    arrange();
}

void StorageMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// The shape is a pair: figures in one row, detail beside the map. Width 700 gives neither, 800
// gives the first only, and 900 gives both. The pair is compared with the last one built, so a
// resize within the same range keeps the widgets, and with them the map's scroll position.
void StorageMapView::arrange() {
    const std::pair<bool, bool> shape{width() >= kFigureRowWidth, width() >= kSideBySideWidth};
    if (arranged_ == shape) return;
    arranged_ = shape;
    auto* content = new QWidget();
    auto* column = columnLayout(content, 12);

    auto* figures = new QGridLayout();
    figures->setSpacing(10);
    // The boxes have no parent here; they get one when the grid joins the column of the new
    // content.
    const QList<MetricBox*> tiles = {
        new MetricBox(QStringLiteral("folder"), toneColour(Tone::Blue), QStringLiteral("Папок и файлов"),
                      QString::number(map_.nodes.size()), QString(), true),
        new MetricBox(QStringLiteral("manage_search"), toneColour(Tone::Indigo),
                      QStringLiteral("Проверено объектов"), QString::number(map_.scannedItems), QString(),
                      true),
        new MetricBox(QStringLiteral("pie_chart"), toneColour(Tone::Green), QStringLiteral("Учтённый объём"),
                      sizeText(map_.totalBytes, map_.truncated), QString(), true),
        new MetricBox(
            map_.truncated ? QStringLiteral("warning") : QStringLiteral("check_circle"),
            toneColour(map_.truncated ? Tone::Amber : Tone::Green), QStringLiteral("Полнота анализа"),
            map_.truncated ? QStringLiteral("Частичная") : QStringLiteral("Полная"), QString(), true)};
    const int perRow = shape.first ? 4 : 2;
    for (int index = 0; index < tiles.size(); ++index)
        figures->addWidget(tiles.at(index), index / perRow, index % perRow);
    column->addLayout(figures);
    if (map_.truncated) {
        auto* line =
            new AppText(QStringLiteral("Обход неполный: размеры отмеченных каталогов — нижняя граница, доля "
                                       "рассчитана только среди измеренных данных."),
                        TextStyle{.fontSize = 12, .colour = toneColour(Tone::Amber)}, content);
        line->setObjectName(QStringLiteral("mapTruncated"));
        column->addWidget(line);
    }

    const qint64 total = map_.totalBytes;
    auto* flow = new TileFlow();
    for (int index = 0; index < map_.nodes.size(); ++index) {
        // The lambda captures the node's position in map_.nodes, which is the number the select
        // callback receives.
        flow->addTile(
            new MapTile(map_.nodes.at(index), total, index == selected_, [this, index] { select_(index); }));
    }
    auto* mapCard = new ZCard(transparentScroll(flow));
    mapCard->setTitle(QStringLiteral("Карта занятого места"));
    mapCard->setIcon(QStringLiteral("grid_view"));
    auto* root = valueLine(displayPath(map_.rootPath), muted(11));
    mapCard->setTrailing(root);

    // Brings an index outside the list to its nearest end: with five nodes, 9 shows node 4 and -1
    // shows node 0.
    const StorageMapNodeResult& node = map_.nodes.at(std::clamp(selected_, 0, int(map_.nodes.size()) - 1));
    auto* detail = new QWidget();
    auto* detailColumn = columnLayout(detail, 8);
    auto* icon = new MaterialIconView(
        node.isDirectory ? QStringLiteral("folder") : QStringLiteral("insert_drive_file"), 30, detail);
    icon->setColour(toneColour(Tone::Blue));
    detailColumn->addWidget(icon);
    auto* name = new AppText(node.name, semibold(16), detail);
    // File names and paths are data, not interface phrases, so translation is switched off for
    // both. The line limits keep long ones from filling the card, which is only 230 high when
    // stacked.
    name->setTranslate(false);
    name->setMaxLines(2);
    detailColumn->addWidget(name);
    auto* path = new AppText(displayPath(node.path), muted(11), detail);
    path->setTranslate(false);
    path->setMaxLines(4);
    detailColumn->addWidget(path);
    detailColumn->addWidget(detailRow(
        QStringLiteral("Размер"),
        ComposedText(node.partial ? QStringLiteral("не менее ") : QString()).addSize(node.sizeBytes),
        QStringLiteral("mapDetailSize")));
    detailColumn->addWidget(detailRow(QStringLiteral("Объектов"),
                                      ComposedText().addValue(QString::number(node.itemCount)),
                                      QStringLiteral("mapDetailCount")));
    // The share is a fraction of the measured total, shown with one decimal: 0.256 becomes
    // "25.6%". QString::number writes a point whatever the locale.
    detailColumn->addWidget(detailRow(
        QStringLiteral("Доля среди измеренного"),
        ComposedText().addValue(QString::number(storageMapShare(node.sizeBytes, total) * 100, 'f', 1) +
                                QLatin1Char('%')),
        QStringLiteral("mapDetailShare")));
    detailColumn->addStretch(1);
    auto* detailCard = new ZCard(detail);
    detailCard->setTitle(QStringLiteral("Выбранный объект"));

    // Beside each other the map takes the width left by the fixed detail card; stacked, both use
    // the full width and only their heights are fixed.
    if (shape.second) {
        auto* row = rowLayout(nullptr, 12);
        mapCard->setFixedHeight(kSideBySideHeight);
        detailCard->setFixedSize(kDetailWidth, kSideBySideHeight);
        row->addWidget(mapCard, 1);
        row->addWidget(detailCard);
        column->addLayout(row);
    } else {
        mapCard->setFixedHeight(kStackedMapHeight);
        detailCard->setFixedHeight(kStackedDetailHeight);
        column->addWidget(mapCard);
        column->addWidget(detailCard);
    }
    column->addStretch(1);
    // Comes last, so the new content is complete before it takes the place of the old.
    swapPageContent(layout_, content_, content);
}

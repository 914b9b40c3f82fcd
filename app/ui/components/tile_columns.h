#pragma once

#include <QLayout>
#include <QList>

// Tiles in rows of up to a number of columns of equal width, each row as high
// as its tallest tile. Where a column would be narrower than a tile's minimum
// width (a word that must not break), the tiles take fewer, wider columns.
class TileColumns : public QLayout {
  public:
    TileColumns(int columns, int spacing, QWidget* parent = nullptr);
    ~TileColumns() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The number of columns the tiles take at WIDTH.
    int columnsAt(int width) const;

  private:
    QList<QLayoutItem*> shownItems() const;
    // Places the items within AREA when APPLY; answers the height they take.
    int arrange(const QRect& area, bool apply) const;

    QList<QLayoutItem*> items_;
    int columns_;
};

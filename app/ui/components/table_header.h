#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QBoxLayout;

// One column of a list table. The header and the rows of a list lay their
// cells out from the same TableCellSpec list, so that they line up.
struct TableCellSpec {
    QString label;
    int flex = 1;
    // When set, the cell is exactly this wide and the flex does not count.
    std::optional<int> fixedWidth;
    Qt::Alignment alignment = Qt::AlignLeft;

    // Adds a cell to a row: fixed-width cells keep their width, the others share
    // the remaining width by their flex.
    void addCell(QBoxLayout* row, QWidget* cell) const;
    // The header cell: the label, translated, muted, semibold, on one line.
    QWidget* headerCell(QWidget* parent) const;
};

// The 38-pixel header row of a list table: an optional leading element (the
// select-all box) and one cell per TableCellSpec.
class TableHeader : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 38;
    // The spacing the rows of a list use too.
    static constexpr int kHorizontalPadding = 12;
    static constexpr int kCellSpacing = 10;

    explicit TableHeader(const QList<TableCellSpec>& cells, QWidget* leading = nullptr,
                         QWidget* parent = nullptr);

    // The header cells, in column order.
    QList<QWidget*> cells() const { return cells_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<QWidget*> cells_;
};

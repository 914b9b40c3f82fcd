#pragma once

#include <QLayout>
#include <QList>

// Items side by side at their preferred sizes, each centred in its line's
// height, continued on a new line when the next one would not fit: a row of
// buttons that a narrow card would otherwise cut. An item wider than the row
// takes the row's width (a text wraps in it).
class FlowRow : public QLayout {
  public:
    explicit FlowRow(int spacing, QWidget* parent = nullptr);
    ~FlowRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items within AREA when APPLY; answers the height they take.
    int arrange(const QRect& area, bool apply) const;

    QList<QLayoutItem*> items_;
};

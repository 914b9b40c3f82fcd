#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

// The header row of a page: a leading element (usually a SourceBadge) at the
// left and the actions at the right, 9 pixels apart. When the width is too
// small the actions move below the leading element and wrap among themselves.
class PageToolbar : public QWidget {
    Q_OBJECT

  public:
    PageToolbar(QWidget* leading, const QList<QWidget*>& actions, QWidget* parent = nullptr);
};

// The layout behind PageToolbar: item 0 is the leading element, the rest are
// the actions.
class PageToolbarLayout : public QLayout {
    Q_OBJECT

  public:
    explicit PageToolbarLayout(QWidget* parent = nullptr);
    ~PageToolbarLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items within the rectangle (only measures when apply is off)
    // and answers the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
};

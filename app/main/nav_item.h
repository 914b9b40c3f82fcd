#pragma once

#include <QAbstractButton>
#include <QString>

// One page of the side bar: its icon and title, or in the collapsed side bar the
// icon alone with the title as tooltip. The selected item is tinted and carries
// an accent bar on its left edge.
class NavItem : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kHeight = 42;

    NavItem(int pageIndex, bool collapsed, QWidget* parent = nullptr);

    int pageIndex() const { return pageIndex_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int pageIndex_;
    QString title_;
    QString icon_;
    bool collapsed_;
    bool selected_ = false;
    bool hovered_ = false;
};

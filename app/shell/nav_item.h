#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>

#include "shell/page_table.h"

// One page of the side bar: its icon and title, or in the collapsed side bar the
// icon alone with the title as tooltip. The selected item is tinted and carries
// an accent bar on its left edge.
class NavItem : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kHeight = 42;

    NavItem(Page page, bool collapsed, QWidget* parent = nullptr);

    Page page() const { return page_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    // The title as drawn: one line, or two where one is too narrow (a long
    // title of some languages), broken at a space or at a soft hyphen of the
    // translation; the second ends in an ellipsis only when even two lines
    // are too narrow.
    QStringList titleLines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QFont titleFont() const;
    QRect titleRect() const;

    Page page_;
    QString title_;
    QString icon_;
    bool collapsed_;
    bool selected_ = false;
    bool hovered_ = false;
};

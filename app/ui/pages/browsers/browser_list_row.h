#pragma once

#include <QMargins>
#include <QWidget>
#include <functional>

class AppText;
class QHBoxLayout;

// A row of the browsers' lists: a name over a muted line between what the
// row puts before and after them; highlighted when selected. A left click
// calls what was set with setOnClick.
class BrowserListRow : public QWidget {
  public:
    BrowserListRow(const QMargins& margins, QWidget* parent);

    void setOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

  protected:
    QHBoxLayout* row() const { return row_; }
    AppText* name() const { return name_; }
    AppText* line() const { return line_; }
    // Shows the row, highlighted when SELECTED.
    void showSelected(bool selected);

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void()> onClick_;
    QHBoxLayout* row_;
    AppText* name_;
    AppText* line_;
    bool selected_ = false;
};

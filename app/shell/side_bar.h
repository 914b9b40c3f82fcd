#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "shell/page_table.h"

class NavItem;
class QAbstractButton;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;

// The main window's navigation: the product logo and the collapse button, then
// the page groups in a scrolling column. Collapsed, it is a narrow strip of
// icons under the application icon.
class SideBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kExpandedWidth = 248;
    static constexpr int kCollapsedWidth = 72;

    explicit SideBar(QWidget* parent = nullptr);

    // Shows the selection and the collapse mode of the shell.
    void render(Page selectedPage, bool collapsed);

    bool isCollapsed() const { return collapsed_; }
    const QList<NavItem*>& items() const { return items_; }
    QAbstractButton* collapseButton() const { return collapseButton_; }

  signals:
    void pageSelected(Page page);
    // Carries the collapse mode asked for.
    void collapseToggled(bool collapsed);

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void buildContent();
    QWidget* buildHead();
    QWidget* buildGroups();

    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QList<NavItem*> items_;
    QAbstractButton* collapseButton_ = nullptr;
    QPointer<QScrollArea> scroll_;
    QScrollBar* scrollBar_ = nullptr;
    bool collapsed_ = false;
    bool built_ = false;
};

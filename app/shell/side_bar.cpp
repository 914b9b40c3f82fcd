/*
 * Draws the navigation column and reports what the user picks, without changing the selection or
 * its own width by itself. Clicks leave as pageSelected and collapseToggled; the owner answers by
 * calling render() with the new state. render() builds the whole content anew when the collapsed
 * state differs and otherwise only moves the selection. The build takes groups and pages from the
 * page table and fills items_, which render() then walks. Colours come from the current theme,
 * read at each paint, except the scroll bar's, which are fixed in a style sheet.
 */
#include "shell/side_bar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "shell/nav_item.h"
#include "shell/page_table.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/brand_logo.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kCollapsedIconSize = 38;
constexpr int kToggleButtonSize = 32;
constexpr int kHorizontalPadding = 12;
constexpr int kGroupGap = 14;
constexpr int kGroupTitleIndent = 14;

const QColor kDarkBackground(0x06, 0x17, 0x2A);

// The square button with a double arrow that collapses or expands the side bar.
class CollapseButton : public QAbstractButton {
  public:
    // The collapsed state is set once and never changes: a toggle rebuilds the side bar's content
    // with a new button. The tooltip names what a click will do, so a collapsed bar offers to
    // expand.
    CollapseButton(bool collapsed, QWidget* parent) : QAbstractButton(parent), collapsed_(collapsed) {
        setFixedSize(kToggleButtonSize, kToggleButtonSize);
        setCursor(Qt::PointingHandCursor);
        bindTranslation(this, [this] {
            setToolTip(AppLocaleScope::translate(this, collapsed_ ? QStringLiteral("Развернуть навигацию")
                                                                  : QStringLiteral("Свернуть навигацию")));
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Hover is read at paint time, which is why entering and leaving must each ask for a
        // repaint.
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(theme.text, 0.07));
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const QString icon = collapsed_ ? QStringLiteral("keyboard_double_arrow_right")
                                        : QStringLiteral("keyboard_double_arrow_left");
        // The inset of 6 on each side leaves a 20 by 20 icon in the 32 pixel button.
        MaterialIcons::paint(painter, QRectF(rect()).adjusted(6, 6, -6, -6), icon,
                             withOpacity(theme.text, 0.7));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

  private:
    bool collapsed_;
};

// Writes a colour in style sheet form with all four channels as integers from 0 to 255: an opaque
// 0x06, 0x17, 0x2A becomes "rgba(6, 23, 42, 255)".
QString rgba(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// A slim scroll bar without arrows, so the column keeps its width for the titles.
QString scrollBarStyle(const AppTheme& theme) {
    // The colours become part of the text, so the style sheet does not follow a theme change and
    // has to be built again.
    return QStringLiteral(
               "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
               "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }"
               "QScrollBar::handle:vertical:hover { background: %2; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(rgba(withOpacity(theme.text, 0.18)), rgba(withOpacity(theme.text, 0.32)));
}

TextStyle groupTitleStyle() {
    TextStyle style = muted(11);
    style.weight = QFont::DemiBold;
    style.letterSpacing = 1.1;
    style.capitals = true;
    return style;
}

}  // namespace

SideBar::SideBar(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    // The right margin of 1 keeps the content off the divider line that paintEvent() draws in the
    // last pixel column.
    layout_->setContentsMargins(0, 0, 1, 0);
    layout_->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void SideBar::render(Page selectedPage, bool collapsed) {
    // Rebuilding only on the first call or a changed collapsed state keeps the items and the
    // scroll position when just the page changes.
    if (!built_ || collapsed != collapsed_) {
        collapsed_ = collapsed;
        buildContent();
    }
    for (NavItem* item : items_) {
        const bool selected = item->page() == selectedPage;
        // Must be checked before setSelected() below: only an item that becomes selected is
        // scrolled to, so rendering the same page again does not pull back a column the user has
        // scrolled.
        if (selected && !item->isSelected()) {
            // The item may lie below the fold when a page is opened from elsewhere;
            // its place is known once the column is laid out.
            QTimer::singleShot(0, item, [scroll = scroll_, item] {
                if (scroll != nullptr) scroll->ensureWidgetVisible(item, 0, NavItem::kHeight);
            });
        }
        item->setSelected(selected);
    }
}

void SideBar::buildContent() {
    built_ = true;
    setFixedWidth(collapsed_ ? kCollapsedWidth : kExpandedWidth);
    // Cleared before the old content goes, since these items are its children and would be left
    // dangling. buildGroups() also relies on the empty list to recognise the first group.
    items_.clear();
    if (content_ != nullptr) {
        // The collapse button of the old content is still delivering its click.
        layout_->removeWidget(content_);
        // Deletion waits for the event loop, so the old content is hidden now to keep it from
        // showing beside the new.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHead());
    column->addWidget(buildGroups(), 1);
    layout_->addWidget(content_);
}

QWidget* SideBar::buildHead() {
    auto* head = new QWidget();
    collapseButton_ = new CollapseButton(collapsed_, head);
    // Sends the state that is wanted, not the present one; collapsed_ itself changes only in
    // render().
    connect(collapseButton_, &QAbstractButton::clicked, this, [this] { emit collapseToggled(!collapsed_); });
    if (collapsed_) {
        auto* column = new QVBoxLayout(head);
        column->setContentsMargins(0, 20, 0, 12);
        column->setSpacing(10);
        column->addWidget(new ApplicationIcon(kCollapsedIconSize, head), 0, Qt::AlignHCenter);
        column->addWidget(collapseButton_, 0, Qt::AlignHCenter);
    } else {
        auto* row = new QHBoxLayout(head);
        row->setContentsMargins(18, 22, kHorizontalPadding, 18);
        row->addWidget(new BrandLogo(head));
        row->addStretch(1);
        row->addWidget(collapseButton_, 0, Qt::AlignVCenter);
    }
    return head;
}

QWidget* SideBar::buildGroups() {
    auto* scroll = new QScrollArea();
    scroll_ = scroll;
    scrollBar_ = scroll->verticalScrollBar();
    // Styled here for the theme in force now; changeEvent() repeats it when the palette changes.
    scrollBar_->setStyleSheet(scrollBarStyle(AppTheme::of(this)));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);

    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    // Collapsed items are centred, so they need no side padding.
    const int padding = collapsed_ ? 0 : kHorizontalPadding;
    layout->setContentsMargins(padding, 0, padding, 16);
    layout->setSpacing(2);
    for (const ShellPages::SideBarGroup& group : ShellPages::sideBarGroups()) {
        if (!collapsed_) {
            auto* title = new AppText(group.title, groupTitleStyle(), column);
            title->setSingleLine();
            auto* titleRow = new QHBoxLayout();
            titleRow->setContentsMargins(kGroupTitleIndent, 0, 0, 0);
            titleRow->addWidget(title);
            // No item yet means this is the first group, which gets a gap of 4 under the head;
            // later groups get 14.
            layout->addSpacing(items_.isEmpty() ? 4 : kGroupGap);
            layout->addLayout(titleRow);
            layout->addSpacing(4);
        } else if (!items_.isEmpty()) {
            // Without titles a gap of 7 alone separates the groups, and none is added before the
            // first.
            layout->addSpacing(kGroupGap / 2);
        }
        for (const Page page : group.pages) {
            // Skips pages that are listed in a group but not shown, so they take up no space in
            // the column.
            if (!ShellPages::hasSideBarItem(page)) continue;
            auto* item = new NavItem(page, collapsed_, column);
            connect(item, &QAbstractButton::clicked, this, [this, page] { emit pageSelected(page); });
            layout->addWidget(item, 0, collapsed_ ? Qt::AlignHCenter : Qt::Alignment());
            items_.append(item);
        }
    }
    // Takes up the spare height, so the items stay together at the top of a tall window.
    layout->addStretch(1);
    // setWidget() switches the column's background fill on, so the call that switches it off has
    // to come after it.
    scroll->setWidget(column);
    // The scroll area paints the column unless told otherwise; the side bar's own colour shows through.
    column->setAutoFillBackground(false);
    return scroll;
}

void SideBar::changeEvent(QEvent* event) {
    // A palette change can arrive before the first render(), when there is no scroll bar yet.
    if (event->type() == QEvent::PaletteChange && scrollBar_ != nullptr) {
        scrollBar_->setStyleSheet(scrollBarStyle(AppTheme::of(this)));
    }
    QWidget::changeEvent(event);
}

void SideBar::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.isDark ? kDarkBackground : QColor(Qt::white));
    // Painted after the background, which covers the full width and would otherwise hide the line.
    painter.fillRect(QRect(width() - 1, 0, 1, height()), theme.divider);
}

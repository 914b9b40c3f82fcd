/*
 * Lays out the frame around the selected page: a header with title, subtitle and actions, and
 * below it the page, which takes the remaining height. Button clicks are passed on as the shell's
 * own signals, and the owner answers by calling showHeader and setPage. The header is arranged
 * again after each resize and each showHeader call, because both the window's width and the set of
 * visible buttons decide whether the actions fit.
 */
#include "shell/page_shell.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "l10n/app_locale_scope.h"
#include "shell/page_table.h"
#include "shell/theme_toggle.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kHorizontalPadding = 28;
constexpr int kTopPadding = 24;
// Cards keep their lower edge in view: a page that fills the frame stops short
// of the window's edge as it does of the header.
constexpr int kBottomPadding = 24;
constexpr int kHeaderGap = 18;
constexpr int kActionSpacing = 10;

TextStyle titleStyle() {
    TextStyle style;
    style.fontSize = 26;
    style.weight = QFont::Bold;
    style.letterSpacing = -0.4;
    return style;
}

}  // namespace

PageShell::PageShell(bool dark, QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    // Made before the header, because buildHeader places it in the actions row.
    themeToggle_ = new ThemeToggle(dark, this);
    connect(themeToggle_, &QAbstractButton::clicked, this, &PageShell::themeToggleRequested);
    layout_->setContentsMargins(kHorizontalPadding, kTopPadding, kHorizontalPadding, kBottomPadding);
    layout_->setSpacing(kHeaderGap);
    layout_->addWidget(buildHeader());
}

QWidget* PageShell::buildHeader() {
    auto* header = new QWidget(this);
    headerLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, header);
    headerLayout_->setContentsMargins(0, 0, 0, 0);
    headerLayout_->setSpacing(12);

    auto* titleBlock = new QWidget(header);
    auto* titleColumn = new QVBoxLayout(titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    titleText_ = new AppText(QString(), titleStyle(), titleBlock);
    titleText_->setSingleLine();
    subtitleText_ = new AppText(QString(), muted(13), titleBlock);
    subtitleText_->setSingleLine();
    // Goes through applySubtitle rather than a fixed text, since one of the two subtitle forms
    // contains a name that depends on the language.
    bindTranslation(subtitleText_, [this] { applySubtitle(); });
    titleColumn->addWidget(titleText_);
    titleColumn->addWidget(subtitleText_);
    headerLayout_->addWidget(titleBlock, 1);

    // Has no parent at first; the scroll area takes ownership in setWidget below.
    actionsRow_ = new QWidget();
    auto* actions = new QHBoxLayout(actionsRow_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(kActionSpacing);
    scanButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("search"),
                                   QStringLiteral("Проверить систему"), actionsRow_);
    smartCleanupButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("auto_awesome"),
                                           QStringLiteral("Умная очистка"), actionsRow_);
    connect(scanButton_, &QAbstractButton::clicked, this, &PageShell::scanRequested);
    connect(smartCleanupButton_, &QAbstractButton::clicked, this, &PageShell::smartCleanupRequested);
    actions->addWidget(scanButton_);
    actions->addWidget(smartCleanupButton_);
    actions->addWidget(themeToggle_);
    actions->addStretch(1);

    actionsScroll_ = new QScrollArea(header);
    actionsScroll_->setFrameShape(QFrame::NoFrame);
    // The one place made to scroll sideways: the actions stay whole on a narrow window.
    actionsScroll_->setProperty("scrollsSideways", true);
    actionsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    actionsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row is stretched to the viewport when there is room, and its trailing stretch then keeps
    // the buttons at the left.
    actionsScroll_->setWidgetResizable(true);
    actionsScroll_->viewport()->setAutoFillBackground(false);
    actionsScroll_->setWidget(actionsRow_);
    // Must follow setWidget, which turns background filling on for the widget it is given.
    actionsRow_->setAutoFillBackground(false);
    headerLayout_->addWidget(actionsScroll_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* PageShell::actionsArea() const { return actionsScroll_; }

void PageShell::showHeader(const QString& title, bool scanAction, bool smartCleanupAction) {
    title_ = title;
    titleText_->setText(title);
    applySubtitle();
    scanButton_->setVisible(scanAction);
    // Smart cleanup is shown along with the scan button and only disabled where it does not apply,
    // so the row keeps its width between those pages.
    smartCleanupButton_->setVisible(scanAction);
    smartCleanupButton_->setEnabled(smartCleanupAction);
    // Comes last: the row's size hint leaves out hidden buttons, so visibility has to be settled
    // first.
    arrangeHeader();
}

void PageShell::applySubtitle() {
    if (const std::optional<QString> subtitle = ShellPages::fixedSubtitle(title_)) {
        // Set on each call, because the label may still carry the false left by a page without a
        // fixed subtitle.
        subtitleText_->setTranslate(true);
        subtitleText_->setText(*subtitle);
        return;
    }
    // The developer's name is already in the interface language.
    subtitleText_->setTranslate(false);
    subtitleText_->setText(QStringLiteral("Kalvor Ravirov · ") + AppLocaleScope::developerLegalName(this));
}

// Takes over PAGE: the layout gives it the frame as parent, and the next call deletes it. The same
// widget must not be passed twice in a row, as it would be scheduled for deletion.
void PageShell::setPage(QWidget* page) {
    if (page_ != nullptr) {
        // The old page may be the sender of the signal that replaced it.
        layout_->removeWidget(page_);
        // Deletion waits for the event loop, so the old page is hidden now to keep it from showing
        // under the new one.
        page_->hide();
        page_->deleteLater();
    }
    page_ = page;
    // The header has no stretch, so this factor gives the page all the spare height.
    layout_->addWidget(page_, 1);
}

void PageShell::setDark(bool dark) { themeToggle_->setDark(dark); }

void PageShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeHeader();
}

void PageShell::arrangeHeader() {
    actionsBesideTitle_ = width() >= kBreakpoint;
    headerLayout_->setDirection(actionsBesideTitle_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Beside the title the actions take their own width; below it they take the
    // row and scroll when it is too narrow.
    const QSize content = actionsRow_->sizeHint();
    // The vertical bar is switched off, so the area itself must grow by this height or the
    // horizontal bar would cover the buttons.
    const int scrollBarHeight = actionsScroll_->horizontalScrollBar()->sizeHint().height();
    if (actionsBesideTitle_) {
        actionsScroll_->setFixedSize(content);
    } else {
        // In a frame 400 wide the row has 400 - 2 * 28 = 344; buttons needing 380 scroll, and
        // those needing 300 do not.
        const bool scrolls = content.width() > width() - 2 * kHorizontalPadding;
        // Undoes the fixed size left from the wide arrangement; otherwise the area could not
        // become narrower than its buttons or use the full row.
        actionsScroll_->setMinimumSize(0, 0);
        actionsScroll_->setMaximumWidth(QWIDGETSIZE_MAX);
        actionsScroll_->setFixedHeight(content.height() + (scrolls ? scrollBarHeight : 0));
    }
    headerLayout_->setAlignment(actionsScroll_, actionsBesideTitle_ ? Qt::AlignVCenter : Qt::AlignLeft);
}

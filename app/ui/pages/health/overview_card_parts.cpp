/*
 * Supplies small building blocks for cards: a loading placeholder, an icon button, check and
 * legend lines, a text link and a framed box. The factory functions return widgets without a
 * parent, so the caller must put them into a layout or give them an owner. Some also hand back an
 * inner label through a pointer, which lets the caller change the text later. Texts and icons that
 * depend on language or theme are set inside translation bindings, while the link and the box look
 * up the theme as they paint.
 */
#include "ui/pages/health/overview_card_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace OverviewParts {

namespace {

constexpr int kLoadingHeight = 90;

}  // namespace

QWidget* cardLoading() {
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("cardLoading"));
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    column->addWidget(new BusySpinner(24, holder), 0, Qt::AlignCenter);
    column->addStretch(1);
    holder->setMinimumHeight(kLoadingHeight);
    return holder;
}

void showLoading(QWidget* loading, bool isLoading, const QList<QWidget*>& bodies) {
    // Measures only as the indicator is about to appear, while the bodies are still visible. A
    // repeated call during loading would find them hidden and shrink the space back to 90. A
    // visible body 240 high gives 240, one 60 high gives 90.
    if (isLoading && !loading->isVisible()) {
        int height = kLoadingHeight;
        for (const QWidget* body : bodies) {
            if (body->isVisible()) height = std::max(height, body->height());
        }
        loading->setMinimumHeight(height);
    }
    loading->setVisible(isLoading);
    // The bodies stay as they were when loading ends; choosing which one to show is left to the
    // caller.
    if (!isLoading) return;
    for (QWidget* body : bodies) body->hide();
}

QToolButton* iconButton(const QString& icon, const QString& tooltip, std::function<void()> action) {
    auto* button = new QToolButton();
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    bindTranslation(button, [button, icon, tooltip] {
        button->setToolTip(AppLocaleScope::translate(button, tooltip));
        button->setIcon(MaterialIcons::icon(icon, AppTheme::of(button).text, 20));
    });
    // The button is also the context object, so the connection ends with it.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

QWidget* checkLine(const QString& text, AppText** label) {
    auto* row = new QWidget();
    auto* layout = rowLayout(row, 8);
    auto* icon = new MaterialIconView(QStringLiteral("check_circle"), 16, row);
    icon->setColour(accent::green);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* shown = new AppText(text, TextStyle{.fontSize = 12}, row);
    layout->addWidget(shown, 1);
    // LABEL is optional here, whereas legendLine writes through its pointer unconditionally and
    // needs a real one.
    if (label != nullptr) *label = shown;
    return row;
}

QWidget* legendLine(const QColor& colour, const QString& label, AppText** value) {
    auto* row = new QWidget();
    auto* layout = rowLayout(row, 8);
    auto* dot = new QWidget(row);
    dot->setFixedSize(9, 9);
    // A radius of 4 on a square of 9 makes it look round.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colour.name()));
    layout->addWidget(dot);
    // The label wraps beside its figure rather than end in an ellipsis.
    layout->addWidget(new AppText(label, muted(12), row), 1);
    *value = new AppText(QString(), semibold(12), row);
    (*value)->setSingleLine();
    layout->addWidget(*value);
    return row;
}

}  // namespace OverviewParts

OverviewLinkButton::OverviewLinkButton(const QString& text, std::function<void()> action)
    : sourceText_(text) {
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
    setCursor(Qt::PointingHandCursor);
    // The binding reads the member rather than the constructor argument, so a text given later to
    // setSourceText is the one translated.
    bindTranslation(this, [this] { setText(AppLocaleScope::translate(this, sourceText_)); });
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void OverviewLinkButton::setSourceText(const QString& text) {
    if (text == sourceText_) return;
    sourceText_ = text;
    setText(AppLocaleScope::translate(this, sourceText_));
    // sizeHint is measured from the translated text, so the layout is told to ask again after the
    // text has changed.
    updateGeometry();
}

QSize OverviewLinkButton::sizeHint() const {
    // The padding counts on both sides: a text of 80 by 16 asks for 92 by 20.
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(2 * kPaddingX, 2 * kPaddingY);
}

void OverviewLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont shown = font();
    // No button frame is drawn, so the underline is what marks keyboard focus as well as hovering.
    shown.setUnderline(hasFocus() || underMouse());
    painter.setFont(shown);
    const AppTheme theme = AppTheme::of(this);
    painter.setPen(theme.readable(theme.primary));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void OverviewFramedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(AppTheme::of(this).text, 0.18), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen inside the widget, so the border is not cut
    // at the edges: a box of 100 by 50 draws an outline of 99 by 49.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}

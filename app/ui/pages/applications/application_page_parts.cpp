/*
 * Sets up widgets that the application pages and dialogs place in their own layouts. Texts that Qt
 * keeps as plain strings, such as a placeholder, a tooltip or a window title, are set inside
 * bindTranslation callbacks, which fetch them for the widget they belong to. The scrolling column
 * ends in a stretch, and resizeRows counts on it when it inserts rows before the last item.
 */
#include "ui/pages/applications/application_page_parts.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/storage/storage_dialog_parts.h"

ApplicationErrorBanner::ApplicationErrorBanner(QWidget* parent)
    : QWidget(parent), text_(new AppText(QString(), this)) {
    setObjectName(QStringLiteral("errorBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    text_->setObjectName(QStringLiteral("errorText"));
    row->addWidget(text_, 1);
    hide();
}

void ApplicationErrorBanner::showMessage(const std::optional<QString>& message) {
    // Only a missing message hides the band; one that is present but empty still shows it.
    setVisible(message.has_value());
    text_->setText(message.value_or(QString()));
}

// Painted rather than styled: a style sheet would give the text inside the
// default palette, dark on dark in the dark theme.
void ApplicationErrorBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 83, 83, 110), 1));
    painter.setBrush(QColor(255, 83, 83, 38));
    // Half a pixel in on each side keeps the one-pixel outline inside the widget: a width of 100
    // is drawn from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}

QLineEdit* applicationSearchField(QWidget* parent) {
    auto* search = new QLineEdit(parent);
    search->setObjectName(QStringLiteral("applicationSearch"));
    search->setFixedWidth(285);
    // Comes before the binding, whose callback looks for the clear button's action among the
    // field's children.
    search->setClearButtonEnabled(true);
    bindTranslation(search, [search] {
        search->setPlaceholderText(AppLocaleScope::translate(search, QStringLiteral("Поиск приложений…")));
        // The line edit's own clear button carries this tooltip.
        for (QObject* child : search->children()) {
            if (auto* action = qobject_cast<QAction*>(child)) {
                action->setToolTip(AppLocaleScope::translate(search, QStringLiteral("Очистить поиск")));
            }
        }
    });
    return search;
}

QVBoxLayout* applicationDialogColumn(QDialog* dialog, int width, const ComposedText& title) {
    dialog->setFixedWidth(width);
    // The title is captured by copy, because callers pass a temporary that is gone when the
    // callback runs again.
    bindTranslation(dialog, [dialog, title] { dialog->setWindowTitle(title.shownIn(dialog)); });
    auto* column = columnLayout(dialog, 12, {24, 22, 24, 20});
    column->addWidget(storage_dialog_parts::headline(title, dialog));
    return column;
}

QScrollArea* scrollingRows(QVBoxLayout*& layout, int spacing, const QMargins& margins) {
    auto* rows = new QWidget();
    layout = columnLayout(rows, spacing, margins);
    // Takes up the spare height, so that a few rows stay together at the top.
    layout->addStretch(1);
    return transparentScroll(rows);
}

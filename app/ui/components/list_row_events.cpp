/*
 * Shared answers to mouse releases and tooltip requests over the rows of a list view.
 */
#include "ui/components/list_row_events.h"

#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QToolTip>

#include "l10n/app_locale_scope.h"

QModelIndex leftReleasedRow(const QListView& list, const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !list.isEnabled()) return {};
    // indexAt expects viewport coordinates, so the event must be one delivered to the viewport.
    return list.indexAt(event.position().toPoint());
}

bool answerRowTooltip(QListView& list, const QHelpEvent& help, const QString& text) {
    if (text.isEmpty()) {
        // Takes away a tooltip still standing from the row the pointer was over before.
        QToolTip::hideText();
    } else {
        QToolTip::showText(help.globalPos(), text, list.viewport());
    }
    return true;
}

QString excludeTooltip(const QListView& list) {
    return AppLocaleScope::translate(&list, QStringLiteral("Добавить в исключения"));
}

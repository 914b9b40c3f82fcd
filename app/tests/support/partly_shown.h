#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QRegion>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include "gallery/layout_requests.h"
#include "ui/components/app_text.h"

// Whether TEXT has the room its whole text needs at its width: a text cut at a
// line limit, ended with an ellipsis, squeezed below its lines or breaking a
// word across lines has not.
inline bool hasRoomForItsText(const AppText* text) {
    const QFontMetricsF metrics(text->textStyle().font(text->font()));
    for (const QString& word : text->displayedText().split(QRegularExpression(QStringLiteral("\\s+")))) {
        if (metrics.horizontalAdvance(word) > text->contentsRect().width()) return false;
    }
    AppText whole(text->displayedText(), text->textStyle());
    whole.setTranslate(false);
    whole.setFont(text->font());
    return whole.heightForWidth(text->width()) <= text->height();
}

// Whether a person sees all of BUTTON: not below its least size, not cut by its parents.
inline bool isWhole(const QAbstractButton* button) {
    return button->size() == button->size().expandedTo(button->minimumSizeHint()) &&
           QRegion(button->rect()).subtracted(button->visibleRegion()).isEmpty();
}

// The buttons and texts under ROOT that a person sees only in part, after
// pending layouts are done. What lies wholly out of view (scrolled away) is
// not counted.
inline QStringList partlyShownWidgets(const QWidget* root) {
    QCoreApplication::processEvents();
    deliverLayoutRequests();
    QStringList found;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || widget->visibleRegion().isEmpty()) continue;
        if (const auto* text = qobject_cast<const AppText*>(widget)) {
            if (!hasRoomForItsText(text)) found << QStringLiteral("text \"%1\"").arg(text->displayedText());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (!isWhole(button))
                found << QStringLiteral("%1 \"%2\"").arg(button->metaObject()->className(), button->text());
        }
    }
    return found;
}

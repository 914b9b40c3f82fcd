#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"

// The texts a person sees under ROOT: every visible AppText as it is drawn,
// after pending events (a language change, a state just shown) are handled.
inline QStringList shownTexts(const QWidget* root) {
    QCoreApplication::processEvents();
    QStringList texts;
    for (const AppText* text : root->findChildren<AppText*>()) {
        if (text->isVisibleTo(root)) texts.append(text->displayedText());
    }
    return texts;
}

// The text of the message bar shown over PAGE; empty when none is.
inline QString shownMessage(const QWidget* page) {
    const MessageBar* bar = MessageBar::shownOver(page);
    return bar != nullptr ? bar->text() : QString();
}

// The first widget of type T (named NAME, if given) under ROOT a person can see,
// after pending events are handled; null when none is shown.
template <typename T>
T* shown(const QWidget* root, const QString& name = QString()) {
    QCoreApplication::processEvents();
    for (T* widget : root->findChildren<T*>(name)) {
        if (widget->isVisibleTo(root)) return widget;
    }
    return nullptr;
}

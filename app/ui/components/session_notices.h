#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"

// Every notice of SESSION in the message bar over PAGE, in the page's language
// and following its changes: a failure as a failure, anything else plain.
template <typename Session>
void showSessionNotices(Session* session, QWidget* page) {
    QObject::connect(session, &Session::noticed, page, [page](const QString& text, bool failure) {
        MessageBar::show(page, ComposedText(text), failure ? MessageBar::Kind::Failure : MessageBar::Kind::Plain);
    });
}

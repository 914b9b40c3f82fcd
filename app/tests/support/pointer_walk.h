#pragma once

#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <chrono>

#include "event_loop_wait.h"
#include "qt_messages.h"
#include "ui/components/z_card.h"

// Widgets drawn through a graphics effect inside another widget drawn through
// one, under ROOT: Qt cannot paint them (the program crashes).
inline QStringList nestedEffects(const QWidget* root) {
    QStringList found;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->graphicsEffect() == nullptr) continue;
        for (const QWidget* above = widget->parentWidget(); above != nullptr; above = above->parentWidget()) {
            if (above->graphicsEffect() != nullptr) {
                found << QStringLiteral("%1 \"%2\" inside %3 \"%4\"")
                             .arg(widget->metaObject()->className(), widget->objectName(),
                                  above->metaObject()->className(), above->objectName());
                break;
            }
        }
    }
    return found;
}

// The painter warnings Qt writes while this object lives, such as "QPainter::begin:
// A paint device can only be painted by one painter at a time", which comes just
// before a crash in a nested effect.
class PainterWarnings : public QtMessages {
  public:
    PainterWarnings()
        : QtMessages([](const QString& message) {
              return message.contains(QStringLiteral("QPainter")) ||
                     message.contains(QStringLiteral("paint device"));
          }) {}
};

// Moves the pointer onto the middle of WIDGET, as a person would, and paints the
// window while the hover look is on its way.
inline void pointAt(QWidget* widget) {
    QWidget* window = widget->window();
    // The platform hands pointer events only to a window it has exposed.
    if (!QTest::qWaitForWindowExposed(window)) return;
    QTest::mouseMove(window, widget->mapTo(window, widget->rect().center()));
    runEventLoopFor(std::chrono::milliseconds(40));
    window->repaint();
}

// Rests the pointer on every card of WINDOW a person can see, one after another.
// A page may draw itself anew meanwhile: cards it dropped are passed over.
inline void pointAtEveryCard(QWidget* window) {
    QList<QPointer<ZCard>> cards;
    for (ZCard* card : window->findChildren<ZCard*>()) cards << card;
    for (const QPointer<ZCard>& card : cards) {
        if (card != nullptr && card->isVisible() && !card->visibleRegion().isEmpty()) pointAt(card);
    }
}

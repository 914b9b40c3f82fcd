#pragma once

#include <QCoreApplication>
#include <QEvent>

// An answer that came in the poll's last moment has changed a text whose room
// is not laid out yet. Each widget with a layout between the text and its
// window passes the request on in a later round of posted events (Qt leaves
// what is posted while it delivers for the next round), so enough rounds run
// for any nesting; rounds with nothing to deliver cost nothing.
inline void deliverLayoutRequests() {
    constexpr int kLayoutRounds = 64;
    for (int round = 0; round < kLayoutRounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

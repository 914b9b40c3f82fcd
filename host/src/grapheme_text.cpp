/*
 * Counts and cuts text by stepping through Qt's grapheme boundaries from its start.
 */
#include "grapheme_text.h"

#include <QTextBoundaryFinder>

namespace {

// The code-unit position after COUNT clusters, or -1 when TEXT has fewer.
qsizetype positionAfter(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (qsizetype seen = 0; seen < count; ++seen) {
        position = finder.toNextBoundary();
        if (position < 0) return -1;
    }
    return position;
}

}  // namespace

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

QString firstGraphemes(const QString& text, qsizetype count) {
    const qsizetype end = positionAfter(text, count);
    // A negative end means the text ran out first. With exactly COUNT clusters the end equals the
    // text's size, so left() also returns it whole.
    return end < 0 ? text : text.left(end);
}

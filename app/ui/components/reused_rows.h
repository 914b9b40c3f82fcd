#pragma once

#include <QList>
#include <QWidget>

// Makes ROWS hold at least COUNT rows, the new ones made by MAKE(index), and
// hides the rows past COUNT; showing the first COUNT is the caller's. A list
// updated in place keeps its widgets (and the focus in them); a spare row is
// hidden rather than deleted, as a click inside it may still be running.
template <typename Row, typename Make>
void reuseRows(QList<Row*>& rows, qsizetype count, Make make) {
    while (rows.size() < count) rows.append(make(int(rows.size())));
    for (qsizetype index = count; index < rows.size(); ++index) rows.at(index)->hide();
}

// Lets ROWS keep only their first COUNT rows: the others leave the widget tree
// at once and are deleted later, as a click inside one may still be running.
template <typename Row>
void dropRowsPast(QList<Row*>& rows, qsizetype count) {
    while (rows.size() > count) {
        Row* gone = rows.takeLast();
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
}

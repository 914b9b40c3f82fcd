#pragma once

#include <QString>
#include <QWidget>

// The centred placeholder of an empty list: an icon, a title and an optional
// muted subtitle.
class EmptyState : public QWidget {
    Q_OBJECT

  public:
    EmptyState(const QString& icon, const QString& title, const QString& subtitle = QString(),
               QWidget* parent = nullptr);
};

#pragma once

#include <QEvent>
#include <QObject>

// Counts the events of one type that reach an object from now on.
class EventCount : public QObject {
  public:
    EventCount(QObject& watched, QEvent::Type type) : type_(type) { watched.installEventFilter(this); }

    int count() const { return count_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count_;
        return false;
    }

  private:
    QEvent::Type type_;
    int count_ = 0;
};

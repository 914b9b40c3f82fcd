/*
 * Keeps a widget's translated texts current with a helper object that filters the widget's events
 * and runs the given function again on those that may change its language.
 */
#include "ui/components/translation_binding.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class TranslationBinding : public QObject {
  public:
    // The widget is the parent, so the binding and whatever its function captures live until the
    // widget is destroyed.
    TranslationBinding(QWidget* widget, std::function<void()> apply)
        : QObject(widget), apply_(std::move(apply)) {
        widget->installEventFilter(this);
        apply_();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::LanguageChange:
            case QEvent::ParentChange:
            case QEvent::Polish:
            case QEvent::Show:
                apply_();
                break;
            default:
                break;
        }
        // False lets the widget handle the event as usual.
        return false;
    }

  private:
    std::function<void()> apply_;
};

}  // namespace

void bindTranslation(QWidget* widget, std::function<void()> apply) {
    new TranslationBinding(widget, std::move(apply));
}

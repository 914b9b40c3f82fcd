#pragma once

#include <utility>

#include "ui/components/app_text.h"
#include "ui/components/composed_text.h"
#include "ui/components/translation_binding.h"

// A text the page changes as it runs, joined from pieces: shown as a value in
// the widget's language, again on every change of language.
class ComposedTextLabel : public AppText {
  public:
    explicit ComposedTextLabel(const TextStyle& style, QWidget* parent = nullptr)
        : AppText(QString(), style, parent) {
        setTranslate(false);
        bindTranslation(this, [this] { setText(composed_.shownIn(this)); });
    }

    void setComposed(ComposedText text) {
        composed_ = std::move(text);
        setText(composed_.shownIn(this));
    }

  private:
    ComposedText composed_;
};

#include "ui/components/composed_label.h"

#include "ui/components/app_text.h"
#include "ui/components/translation_binding.h"

AppText* composedLabel(const ComposedText& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(QString(), style, parent);
    label->setTranslate(false);
    bindTranslation(label, [label, text] { label->setText(text.shownIn(label)); });
    return label;
}
